#pragma once
// The player's progress record: the level reached, the skin in use, the unlocked skins, the gold,
// the scores and the first-run flag. One object for the whole process (PlayerData::Instance()),
// brought in line with the preference store by Load at every start-up of the game scene; changes
// reach the store only through Save. Main thread only.
#include "foundation/PlayerData.h"
#include "foundation/Singleton.h"

#include <string>
#include <string_view>

namespace Pelto {

class PlayerData : public Mornel::Singleton<PlayerData> {
public:
    PlayerData() = default;

    // The highest level: the next level (one more) is still a whole number.
    static constexpr int kMaxLevel = 2147483646;

    // Skin in use: a 1-based skin number, the ID of a shop table row. "$curUseBird", default 1.
    int curUseBird = 0;
    // The level to play, from 1. "$curLevel", default 1.
    int curLevel = 0;
    // Best score saved so far. "$bestScores", default 0.
    int bestScores = 0;
    // Score of the current run; the stored value is that of the last saved run. "$curScores".
    int curScores = 0;
    // Gold earned in the current run (since the last Load); not stored by itself.
    int curGold = 0;
    // The gold balance. "$totalGold", default 0.
    int totalGold = 0;

    // lifecycle
    // Reads every value (and the base record) from the store; absent keys give a new player's values.
    // A value no game can reach (a level below 1 or above kMaxLevel, a skin number below 1, gold
    // below 0) is brought into range with one log line.
    void Load();
    // Keeps the best score, banks curGold into totalGold (curGold itself stays; the total stays
    // within 0 and the largest whole number), writes every value and flushes. Call it at most once
    // per scene load once curGold is not 0, or the gold is banked twice.
    void Save();
    // Writes to the store and flushes what Save would after one level up and `payout` more gold in
    // the run, leaving every value in memory as it is (a finish banked before continue).
    void SaveFinished(int payout);
    // One level up, never past kMaxLevel.
    void RaiseLevel();
    // Writes a new player's progress to the store and sets the first-run flag; the other fields in
    // memory keep their values until the next Load.
    void Clear();
    // Stamps the exit time, then saves everything.
    void OnQuit();

    // unlocked skins
    // Appends `id` and a comma to the unlock list unless one of its pieces already equals `id`.
    // In memory only; save afterwards.
    void AddUnlockBirdIndex(const std::string& id);
    // Whether a piece of the unlock list (cut at every comma) equals `id` exactly. The piece after
    // the final comma is empty, so an empty `id` is always contained.
    bool ContainIndex(std::string_view id) const;
    // The unlock list as stored: skin numbers, each followed by a comma, in unlock order ("2,5,").
    const std::string& unlockBirdIndex() const { return _unlockBirdIndex; }

    // derived values
    // The first-run flag, held by the base record.
    bool IsNewer() const { return _base.isNewer; }
    void SetIsNewer(bool isNewer) { _base.isNewer = isNewer; }
    // The base record's gems; the game does not read it.
    int Gold() const { return _base.gems; }

private:
    void _Write(int level, int best, int total);

    Mornel::PlayerData _base;
    std::string _unlockBirdIndex;
};

}  // namespace Pelto
