#include "game/PlayerData.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/BestScore.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Pelto {

namespace {

constexpr const char* kCurUseBird = "$curUseBird";
constexpr const char* kCurLevel = "$curLevel";
constexpr const char* kBestScores = "$bestScores";
constexpr const char* kCurScores = "$curScores";
constexpr const char* kTotalGold = "$totalGold";
constexpr const char* kUnlockBirdIndex = "$unlockBirdIndex";

// Calls `visit` with every piece of `list` cut at each comma, the empty piece after a final comma
// included, until it returns true. Returns whether it did.
template <typename Visit>
bool AnyPiece(std::string_view list, Visit visit) {
    size_t begin = 0;
    while (true) {
        const size_t comma = list.find(',', begin);
        const std::string_view piece =
            list.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
        if (visit(piece)) return true;
        if (comma == std::string_view::npos) return false;
        begin = comma + 1;
    }
}

// `value` within low and high; outside, the nearer end, with one log line naming the key.
int InRange(const char* key, int value, int low, int high) {
    const int kept = std::clamp(value, low, high);
    if (kept != value) {
        engine::Log::Warning("preferences: {} {} is outside {} to {}; using {}", key, value, low, high, kept);
    }
    return kept;
}

// The level after `level`, never past kMaxLevel.
int NextLevel(int level) { return level < PlayerData::kMaxLevel ? level + 1 : level; }

// The balance with `gold` added, within 0 and the largest whole number.
int Banked(int total, std::int64_t gold) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{total} + gold, 0, INT_MAX));
}

}  // namespace

void PlayerData::Load() {
    _base.Load();
    const engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    // Whether a skin number names a skin of the shop table is the game manager's to check.
    curUseBird = InRange(kCurUseBird, store.GetInt(kCurUseBird, 1), 1, INT_MAX);
    curLevel = InRange(kCurLevel, store.GetInt(kCurLevel, 1), 1, kMaxLevel);
    bestScores = store.GetInt(kBestScores, 0);
    curScores = store.GetInt(kCurScores, 0);
    curGold = 0;
    totalGold = InRange(kTotalGold, store.GetInt(kTotalGold, 0), 0, INT_MAX);
    _unlockBirdIndex = store.GetString(kUnlockBirdIndex, "");
}

void PlayerData::Save() {
    if (curScores > bestScores) bestScores = curScores;
    totalGold = Banked(totalGold, curGold);
    _Write(curLevel, bestScores, totalGold);
}

void PlayerData::SaveFinished(int payout) {
    _Write(NextLevel(curLevel), std::max(bestScores, curScores),
           Banked(totalGold, std::int64_t{curGold} + payout));
}

void PlayerData::_Write(int level, int best, int total) {
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    store.SetInt(kCurUseBird, curUseBird);
    store.SetInt(kCurLevel, level);
    store.SetInt(kBestScores, best);
    store.SetInt(kCurScores, curScores);
    store.SetInt(kTotalGold, total);
    store.SetString(kUnlockBirdIndex, _unlockBirdIndex);
    _base.Save();
}

void PlayerData::Clear() {
    _base.isNewer = true;
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    store.SetInt(kCurUseBird, 1);
    store.SetInt(kCurLevel, 1);
    store.SetInt(kBestScores, 0);
    store.SetInt(kCurScores, 0);
    store.SetInt(kTotalGold, 0);
    store.SetString(kUnlockBirdIndex, "");
    store.SetInt(BestScore::kKey, 0);  // the best of any run goes with the rest
    _base.Save();
}

void PlayerData::RaiseLevel() { curLevel = NextLevel(curLevel); }

void PlayerData::OnQuit() {
    _base.OnQuit();
    Save();
}

void PlayerData::AddUnlockBirdIndex(const std::string& id) {
    if (ContainIndex(id)) return;
    _unlockBirdIndex += id;
    _unlockBirdIndex += ',';
}

bool PlayerData::ContainIndex(std::string_view id) const {
    return AnyPiece(_unlockBirdIndex, [&](std::string_view piece) { return piece == id; });
}

}  // namespace Pelto
