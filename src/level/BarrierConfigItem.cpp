#include "level/BarrierConfigItem.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/CsvReader.h"
#include "game/PlayerData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>

namespace Pelto {

namespace {

constexpr const char* kColumns[] = {"ID",     "Param1", "Param2", "Param3",
                                    "Param4", "Param5", "Weight", "DifficultLevel"};
constexpr size_t kCellCount = 8;
constexpr size_t kWeightCell = 6;
constexpr size_t kDifficultyCell = 7;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A decimal whole number with surrounding white space and one leading sign allowed; nothing when the
// text is anything else or out of the int range.
std::optional<int> ParseInt(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

int ClampToInt(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

int BarrierConfigItem::EffectiveWeight(int baseWeight, int difficultLevel, int level) const {
    ENGINE_ASSERT(difficultLevel >= 0 && difficultLevel < kDifficultyLevels,
                  "EffectiveWeight: difficulty level {} is outside 0 to {}; pass a level of the table", difficultLevel,
                  kDifficultyLevels - 1);
    if (difficultLevel < 0 || difficultLevel >= kDifficultyLevels) return baseWeight;
    // The product is an integer converted to single precision (computed wide, so a huge table cannot
    // overflow it), the growth is a single-precision multiplication, and the cast cuts toward zero.
    const float product = static_cast<float>(static_cast<std::int64_t>(baseWeight) * level);
    const float grown = _difficultyArr[static_cast<size_t>(difficultLevel)] * product;
    return ClampToInt(static_cast<std::int64_t>(baseWeight) + static_cast<std::int64_t>(grown));
}

void BarrierConfigItem::Load(std::string_view csv, std::string_view source) {
    const int level = PlayerData::Instance().curLevel;
    rowList.clear();
    const std::vector<engine::CsvLine> lines = engine::CsvReader::Parse(csv);
    // The file line each table line starts on (the header is line 1), counted past quoted line ends.
    const std::vector<size_t> fileLines = engine::CsvReader::StartLines(lines);
    const size_t end = std::min(lines.size(), kMaxRows + 1);
    if (lines.size() > end) {
        engine::Log::Warning("{}: {} lines after the first {} rows are not read", source, lines.size() - end,
                             kMaxRows);
    }
    std::vector<int> baseWeights;  // by row, until the level is settled
    for (size_t i = 1; i < end; ++i) {
        const engine::CsvLine& cells = lines[i];
        const size_t lineNumber = fileLines[i];
        if (cells.size() < kCellCount) {
            engine::Log::Warning("{} line {}: cell {} ({}) is missing (the line has {} of {} cells); line skipped",
                                 source, lineNumber, cells.size(), kColumns[cells.size()], cells.size(), kCellCount);
            continue;
        }
        int numbers[kCellCount] = {};
        bool readable = true;
        for (size_t cell : {size_t{0}, kWeightCell, kDifficultyCell}) {
            const std::optional<int> value = ParseInt(cells[cell]);
            if (!value) {
                engine::Log::Warning("{} line {}: cell {} ({}) \"{}\" is not a whole number; line skipped", source,
                                     lineNumber, cell, kColumns[cell], cells[cell].substr(0, 40));
                readable = false;
                break;
            }
            numbers[cell] = *value;
        }
        if (!readable) continue;
        const int difficulty = numbers[kDifficultyCell];
        if (difficulty < 0 || difficulty >= kDifficultyLevels) {
            engine::Log::Warning("{} line {}: cell {} ({}) {} is outside 0 to {}; line skipped", source, lineNumber,
                                 kDifficultyCell, kColumns[kDifficultyCell], difficulty, kDifficultyLevels - 1);
            continue;
        }
        Row row;
        row.ID = numbers[0];
        row.Param1 = cells[1];
        row.Param2 = cells[2];
        row.Param3 = cells[3];
        row.Param4 = cells[4];
        row.Param5 = cells[5];
        row.DifficultLevel = difficulty;
        row.Weight = numbers[kWeightCell];  // the base weight until the level is settled
        rowList.push_back(std::move(row));
    }
    // Stable, so rows sharing an ID (a fault of the table) keep file order on every platform.
    std::stable_sort(rowList.begin(), rowList.end(), [](const Row& a, const Row& b) { return a.ID < b.ID; });
    for (const Row& row : rowList) baseWeights.push_back(row.Weight);

    // Whether every head's candidates (the smallest ID left out, as the pick does) can be drawn from
    // at `at`. Weights only grow with the level, so the levels that fit run from 1 up to a highest.
    auto fits = [&](int at) {
        std::int64_t sums[3] = {};
        for (size_t i = 1; i < rowList.size(); ++i) {
            const int head = rowList[i].ID >= 100 && rowList[i].ID < 400 ? rowList[i].ID / 100 : 0;
            if (head == 0) continue;
            sums[head - 1] += std::max(EffectiveWeight(baseWeights[i], rowList[i].DifficultLevel, at), 0);
        }
        return sums[0] <= INT_MAX && sums[1] <= INT_MAX && sums[2] <= INT_MAX;
    };
    int used = level;
    if (level > 1 && !fits(level) && fits(1)) {
        int low = 1;  // fits
        int high = level;  // does not
        while (high - low > 1) {
            const int mid = low + (high - low) / 2;
            (fits(mid) ? low : high) = mid;
        }
        used = low;
        engine::Log::Warning("{}: level {} is past what the table's weights can hold; the weights of level {} are "
                             "used, the hardest course it makes",
                             source, level, used);
    }
    for (size_t i = 0; i < rowList.size(); ++i) {
        rowList[i].Weight = EffectiveWeight(baseWeights[i], rowList[i].DifficultLevel, used);
    }
    isLoaded = true;
}

const BarrierConfigItem::Row* BarrierConfigItem::Find_ItemByWeight(int headId) const {
    // Position 0, the smallest ID of the whole table, is never a candidate, whatever its head.
    const std::int64_t low = std::int64_t{100} * headId;
    const std::int64_t high = low + 100;
    std::vector<const Row*> candidates;
    std::int64_t total = 0;
    for (size_t i = 1; i < rowList.size(); ++i) {
        const Row& row = rowList[i];
        if (row.ID < low || row.ID >= high) continue;
        candidates.push_back(&row);
        // A weight below 0 (a negative base weight or level) counts as 0: never drawn.
        total += std::max(row.Weight, 0);
    }
    if (total <= 0) {
        engine::Log::Warning("barrier table: head {} has no row of weight above 0 to pick ({} candidates); the "
                             "table needs one beside its smallest ID",
                             headId, candidates.size());
        return nullptr;
    }
    if (total > INT_MAX) {
        engine::Log::Warning("barrier table: the weights of head {} add up to {}, past {}; no row picked", headId,
                             total, INT_MAX);
        return nullptr;
    }
    const int r = engine::Random::Range(0, static_cast<int>(total));
    std::int64_t running = 0;
    for (const Row* row : candidates) {
        running += std::max(row->Weight, 0);
        if (running > r) return row;
    }
    return nullptr;  // not reached: the running total ends at total > r
}

}  // namespace Pelto
