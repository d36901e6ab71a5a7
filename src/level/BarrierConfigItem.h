#pragma once
// The barrier table "Config/Barrier" and its weighted pick. Each row is an obstacle pattern of five
// segment descriptions; rows fall into heads by the hundreds of their ID (head 1: 100 to 199, …).
// At load each row's weight grows with the player's level and its difficulty level, so harder
// patterns come up more often as the player advances. Owned by the barrier layer, one per level.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Pelto {

class BarrierConfigItem {
public:
    static constexpr const char* kAssetPath = "Config/Barrier";
    static constexpr int kDifficultyLevels = 6;
    // Lines past this many after the header are not read (one log line says how many).
    static constexpr size_t kMaxRows = 1000;

    struct Row {
        int ID = 0;
        // The five segment descriptions, verbatim: "0" for an empty segment, or entries
        // "height|type" separated by ";".
        std::string Param1;
        std::string Param2;
        std::string Param3;
        std::string Param4;
        std::string Param5;
        // The effective pick weight: the table's base weight raised by the player's level at load.
        int Weight = 0;
        // 0 to 5, an index into the growth factors.
        int DifficultLevel = 0;
    };

    // Replaces the rows by those of the table text (line 0 is the header), with the weights for the
    // progress record's current level, sorted by ID. A line that cannot be read (fewer than eight
    // cells, a number cell that is no whole number, a difficulty level outside 0 to 5) is skipped
    // with one log line naming `source`, the line (the header is line 1) and the cell. A level past
    // the table's range (where the weights of a head would add up past the largest whole number)
    // gets the weights of the highest level within it, the hardest course the table makes, with
    // one log line.
    void Load(std::string_view csv, std::string_view source = kAssetPath);

    // A row of head `headId` (IDs 100 × headId to 100 × headId + 99) drawn with probability
    // proportional to its weight, with one random draw. The row with the smallest ID of the whole
    // table is never offered. Nothing, with one log line, when the head has no row of weight above 0.
    // The row is the table's own; it stays valid until the next Load.
    const Row* Find_ItemByWeight(int headId) const;

    // queries
    // The rows, ascending by ID.
    const std::vector<Row>& GetRowList() const { return rowList; }
    bool IsLoaded() const { return isLoaded; }
    // The effective weight of base weight `baseWeight` at difficulty level `difficultLevel` (0 to 5) for
    // player level `level`: base + trunc(growth × float(base × level)), in single precision.
    int EffectiveWeight(int baseWeight, int difficultLevel, int level) const;

private:
    std::vector<Row> rowList;
    // weight growth factor per difficulty level 0 to 5
    std::array<float, kDifficultyLevels> _difficultyArr{0.0f, 0.05f, 0.1f, 0.4f, 0.8f, 1.3f};
    bool isLoaded = false;
};

}  // namespace Pelto
