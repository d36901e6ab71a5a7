/*
 * Checks the table of barrier rows from CSV text to the weighted random pick of a course part.
 * Load reads the player's current level, turns base weights into effective ones and sorts the rows
 * by ID; Find_ItemByWeight then draws among the rows of a head, the hundreds digit of the ID. The
 * level must therefore be set before Load, since rows already loaded keep their weights. The level
 * and the random generator are shared by the whole process, so the fixture sets both before a test
 * and restores the level after it. The final test holds the shipped table to rules of fair play.
 */
#include "../game/ShippedAssets.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/PlayerData.h"
#include "level/BarrierConfigItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using Pelto::BarrierConfigItem;
using Row = BarrierConfigItem::Row;

namespace {

constexpr const char* kHeader = "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n";

// A table line: ID, five segments, weight, difficulty level.
std::string Line(int id, int weight, int difficulty, const char* segments = "0,0,0,0,0") {
    // Line(100, 5, 0) gives "100,0,0,0,0,0,5,0": the weight is cell 6 and the difficulty cell 7,
    // counted from 0.
    std::ostringstream out;
    out << id << ',' << segments << ',' << weight << ',' << difficulty << '\n';
    return out.str();
}

// Gives a test an empty table, level 1 and a fixed random seed, so that statistical checks come
// out the same on each run. A test that needs another level calls SetLevel and then loads again.
class BarrierConfigItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before SetLevel overwrites it, because TearDown writes this value back for the
        // tests that follow.
        _savedLevel = Pelto::PlayerData::Instance().curLevel;
        SetLevel(1);
        engine::Random::Seed(20260101);
    }
    void TearDown() override { Pelto::PlayerData::Instance().curLevel = _savedLevel; }

    static void SetLevel(int level) { Pelto::PlayerData::Instance().curLevel = level; }

    BarrierConfigItem table;

private:
    int _savedLevel = 0;
};

TEST_F(BarrierConfigItemTest, TheWorkedWeightsComeOutInSinglePrecision) {
    struct Case {
        int base;
        int level;
        int difficulty;
        int weight;
    };
    // The expected values fit base + trunc(rate × level × base). For base 10, level 7, difficulty
    // 3 the rate is 0.4, so 10 + 28 = 38; for base 7, level 3, difficulty 1 it is 0.05, so 7 +
    // trunc(1.05) = 8.
    const Case cases[] = {
        {10, 7, 3, 38}, {10, 3, 1, 11}, {7, 3, 1, 8}, {20, 5, 5, 150},
        {10, 100, 0, 10},  // difficulty level 0 never grows
        {0, 50, 5, 0},     {3, 1, 1, 3},  // 0.15 cuts to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.base << " at level " << c.level << ", difficulty " << c.difficulty);
        EXPECT_EQ(table.EffectiveWeight(c.base, c.difficulty, c.level), c.weight);
        SetLevel(c.level);
        // The row with ID 1 sorts first, which puts the row under test at index 1. Load takes the
        // level from PlayerData, whereas the direct call above is passed it.
        table.Load(std::string(kHeader) + Line(1, 1, 0) + Line(150, c.base, c.difficulty));
        ASSERT_EQ(table.GetRowList().size(), 2u);
        EXPECT_EQ(table.GetRowList()[1].Weight, c.weight);
    }
}

TEST_F(BarrierConfigItemTest, AtLevelOneABaseOfTenWeighsByDifficulty) {
    // 1.3 × 10 lands exactly halfway between two floats and rounds to 13: in double it would be 12.
    const int expected[] = {10, 10, 11, 14, 18, 23};
    std::string csv = kHeader;
    for (int d = 0; d < 6; ++d) csv += Line(100 + d, 10, d);
    table.Load(csv);
    ASSERT_EQ(table.GetRowList().size(), 6u);
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(table.GetRowList()[d].DifficultLevel, d);
        EXPECT_EQ(table.GetRowList()[d].Weight, expected[d]) << "difficulty " << d;
    }
}

TEST_F(BarrierConfigItemTest, AHugeWeightOrLevelCannotOverflow) {
    EXPECT_EQ(table.EffectiveWeight(INT_MAX, 5, INT_MAX), INT_MAX);
    EXPECT_EQ(table.EffectiveWeight(INT_MAX, 0, 1), INT_MAX);
    // A negative level is not clamped: 10 + trunc(0.8 × -5 × 10) = 10 - 40 = -30. Weights below
    // zero can thus occur, and the pick has to cope with them.
    EXPECT_EQ(table.EffectiveWeight(10, 4, -5), -30);
}

TEST_F(BarrierConfigItemTest, ALevelPastTheTablesRangeGetsTheWeightsOfTheHighestLevelWithinIt) {
    // Per head an easy row (difficulty 0) and a hard one (difficulty 5).
    const std::string rows = std::string(kHeader) + Line(100, 1, 0) + Line(101, 50, 0) + Line(102, 1, 5) +
                             Line(201, 50, 0) + Line(202, 1, 5) + Line(301, 50, 0) + Line(302, 1, 5);
    struct Case {
        int level;
        bool capped;
    };
    // The hard row grows by 1.3 per level. At 1000000000 it weighs about 1.3 billion, which fits
    // an int beside the easy row's 50; at 2000000000 it would be about 2.6 billion, past
    // 2147483647, so the level is capped and one line says so.
    const Case cases[] = {{1, false}, {1000000, false}, {1000000000, false}, {2000000000, true}, {INT_MAX, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetLevel(c.level);
        engine::ScopedLogCapture log;
        table.Load(rows);
        EXPECT_EQ(log.Count("is past what the table's weights can hold"), c.capped ? 1 : 0);
        for (int head = 1; head <= 3; ++head) {
            // Summed in 64 bits, so that a total past INT_MAX shows up as a failure instead of
            // overflowing in the test itself.
            std::int64_t sum = 0;
            for (const Row& row : table.GetRowList()) {
                // Row 100 is left out because it has the table's smallest ID and so is not a
                // candidate.
                if (row.ID / 100 == head && row.ID % 100 != 0) sum += row.Weight;
            }
            EXPECT_LE(sum, INT_MAX) << "head " << head;
            const Row* pick = table.Find_ItemByWeight(head);
            ASSERT_NE(pick, nullptr) << "head " << head;
            // From level 1000000 the hard row weighs about 1300001 against 50, so the easy row's
            // chance is below 0.004 percent and the fixed seed makes the outcome repeatable.
            if (c.level >= 1000000) {
                EXPECT_EQ(pick->ID % 100, 2) << "the hard row, head " << head;
            }
        }
    }
    // A higher level never makes an easier course: the hard row's share only grows.
    auto hardShare = [&](int level) {
        SetLevel(level);
        table.Load(rows);
        const auto& list = table.GetRowList();
        // Indexes 1 and 2 are rows 101 and 102 after sorting. At level 1 they weigh 50 and 1 +
        // trunc(1.3) = 2, a share of 2/52; at level 10 the hard row weighs 14, a share of 14/64.
        // The int sum below the line fits because the cap holds for a whole head.
        return static_cast<double>(list[2].Weight) / (list[1].Weight + list[2].Weight);
    };
    double previous = 0;
    for (int level : {1, 10, 1000, 1000000, 1000000000, 2000000000, INT_MAX}) {
        const double share = hardShare(level);
        EXPECT_GE(share, previous) << level;
        previous = share;
    }
    EXPECT_GT(previous, 0.999999);
}

TEST_F(BarrierConfigItemTest, RowsPastTheLimitAreNotReadWithOneLine) {
    std::string rows = kHeader;
    const size_t extra = 25;
    for (size_t i = 0; i < BarrierConfigItem::kMaxRows + extra; ++i) rows += Line(100 + static_cast<int>(i), 1, 0);
    engine::ScopedLogCapture log;
    table.Load(rows);
    EXPECT_EQ(table.GetRowList().size(), BarrierConfigItem::kMaxRows);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("25 lines after the first 1000 rows are not read"), 1);
}

TEST_F(BarrierConfigItemTest, RowsAreReadByCellPositionAndSortedByIdWhateverTheFileOrder) {
    engine::ScopedLogCapture log;
    // Blanks and tabs around a number and a leading plus are accepted here, unlike in the shop
    // table's ID. Cells past the eighth are ignored, and a negative ID is valid and sorts first.
    table.Load(std::string(kHeader) +                                        //
               "301,2|4;8|1,0,3|6,0,9|1,5,2\n" +                            //
               " +105 ,0,1|4,0,0,0,7,1,extra,cells\n" +                     //
               "-4,0,0,0,0,0,1,0\n" +                                       //
               "210,\"1|4;3|5\",0,0,0,0, 3 ,\t4\t\n");
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_TRUE(table.IsLoaded());
    const auto& rows = table.GetRowList();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].ID, -4);
    EXPECT_EQ(rows[1].ID, 105);
    EXPECT_EQ(rows[2].ID, 210);
    EXPECT_EQ(rows[3].ID, 301);
    const Row& r = rows[3];
    EXPECT_EQ((std::vector<std::string>{r.Param1, r.Param2, r.Param3, r.Param4, r.Param5}),
              (std::vector<std::string>{"2|4;8|1", "0", "3|6", "0", "9|1"}));
    EXPECT_EQ(r.Weight, 5);
    EXPECT_EQ(r.DifficultLevel, 2);
    EXPECT_EQ(rows[2].Param1, "1|4;3|5");
    EXPECT_EQ(rows[2].Weight, 5) << "3 + trunc(0.8 × 3)";
    EXPECT_EQ(rows[2].DifficultLevel, 4);
}

TEST_F(BarrierConfigItemTest, LoadingTwiceLeavesOneCopyOfEachRow) {
    const std::string csv = std::string(kHeader) + Line(100, 5, 0) + Line(101, 5, 0) + Line(200, 5, 0);
    table.Load(csv);
    table.Load(csv);
    ASSERT_EQ(table.GetRowList().size(), 3u);
    EXPECT_EQ(table.GetRowList()[1].ID, 101);
    table.Load(std::string(kHeader) + Line(300, 5, 0));
    ASSERT_EQ(table.GetRowList().size(), 1u);
    EXPECT_EQ(table.GetRowList()[0].ID, 300);
}

TEST_F(BarrierConfigItemTest, AnUnreadableLineIsSkippedWithOneLogLineNamingTheLineAndTheCell) {
    struct Case {
        const char* line;
        const char* logged;
    };
    // A cell that is absent and one that is empty are reported differently: a blank line lacks
    // cell 0, while a line starting with a comma has an ID of "". A number must fill its cell, so
    // "12abc" and "1.5" are refused rather than cut to 12 and 1.
    const Case cases[] = {
        {"150,0,0,0,0,0,10\n", "Config/Barrier line 3: cell 7 (DifficultLevel) is missing"},
        {"150,0,0\n", "Config/Barrier line 3: cell 3 (Param3) is missing"},
        {"\n", "Config/Barrier line 3: cell 0 (ID) is missing"},
        {"abc,0,0,0,0,0,10,1\n", "Config/Barrier line 3: cell 0 (ID) \"abc\""},
        {",0,0,0,0,0,10,1\n", "Config/Barrier line 3: cell 0 (ID) \"\""},
        {"150,0,0,0,0,0,1.5,1\n", "Config/Barrier line 3: cell 6 (Weight) \"1.5\""},
        {"150,0,0,0,0,0,12abc,1\n", "Config/Barrier line 3: cell 6 (Weight) \"12abc\""},
        {"150,0,0,0,0,0,99999999999,1\n", "Config/Barrier line 3: cell 6 (Weight) \"99999999999\""},
        {"150,0,0,0,0,0,10,+-1\n", "Config/Barrier line 3: cell 7 (DifficultLevel) \"+-1\""},
        {"150,0,0,0,0,0,10,6\n", "Config/Barrier line 3: cell 7 (DifficultLevel) 6 is outside 0 to 5"},
        {"150,0,0,0,0,0,10,-1\n", "Config/Barrier line 3: cell 7 (DifficultLevel) -1 is outside 0 to 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::ScopedLogCapture log;
        // The bad line is third in the file, after the header and row 100. Unlike a short shop
        // row, it is dropped whole, so row 200 moves up to index 1.
        table.Load(std::string(kHeader) + Line(100, 5, 0) + c.line + Line(200, 5, 1) + Line(300, 5, 2));
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count(c.logged), 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        ASSERT_EQ(table.GetRowList().size(), 3u) << "the other rows load";
        EXPECT_EQ(table.GetRowList()[1].ID, 200);
        EXPECT_TRUE(table.IsLoaded());
    }
}

TEST_F(BarrierConfigItemTest, TheLoggedLineIsTheFilesOwnPastQuotedLineEnds) {
    engine::ScopedLogCapture log;
    // Lines 1-2: the header; 3-5: row 100; 6: the bad line.
    table.Load("ID,\"Param\n1\",Param2,Param3,Param4,Param5,Weight,DifficultLevel\n"
               "100,\"2|4\r\n\",\"\n8|1\",0,0,0,5,0\n"
               "150,0,0,0,0,0,10,x\n" +
               Line(200, 5, 1));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("Config/Barrier line 6: cell 7 (DifficultLevel) \"x\""), 1)
        << (log.Lines().empty() ? "" : log.Lines()[0].text);
    ASSERT_EQ(table.GetRowList().size(), 2u);
    // Both line ends inside quotes come out as \r\n, whether the file has \r\n, as in Param1, or a
    // bare \n, as in Param2.
    EXPECT_EQ(table.GetRowList()[0].Param1, "2|4\r\n");
    EXPECT_EQ(table.GetRowList()[0].Param2, "\r\n8|1");
}

// Draws `draws` picks of the head and counts them by ID.
std::map<int, int> CountPicks(const BarrierConfigItem& table, int headId, int draws) {
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) {
        const Row* row = table.Find_ItemByWeight(headId);
        // A null pick is not counted, so the counts add up to fewer than the draws when the head
        // gives nothing.
        if (row) ++counts[row->ID];
    }
    return counts;
}

TEST_F(BarrierConfigItemTest, PicksFallInProportionToTheWeights) {
    // Row 100 has the smallest ID of the table and is never offered; row 104 weighs nothing.
    table.Load(std::string(kHeader) + Line(100, 50, 0) + Line(103, 60, 0) + Line(101, 10, 0) + Line(102, 30, 0) +
               Line(104, 0, 5) + Line(250, 40, 0));
    constexpr int kDraws = 20000;
    // The candidates weigh 10, 30 and 60, a total of 100. With 20000 draws the standard deviation
    // of a share is at most about 0.0035, so the 0.02 tolerance is wide, yet row 100 joining in
    // with its 50 would break it.
    const std::map<int, int> counts = CountPicks(table, 1, kDraws);
    EXPECT_EQ(counts.count(100), 0u);
    EXPECT_EQ(counts.count(104), 0u);
    EXPECT_EQ(counts.count(250), 0u);
    const std::map<int, double> share = {{101, 0.1}, {102, 0.3}, {103, 0.6}};
    for (const auto& [id, expected] : share) {
        ASSERT_EQ(counts.count(id), 1u) << id;
        EXPECT_NEAR(counts.at(id) / double(kDraws), expected, 0.02) << id;
    }
}

TEST_F(BarrierConfigItemTest, APickIsTheCandidateWhoseRunningTotalFirstExceedsTheOneDraw) {
    // Row 1 takes the place of the smallest ID, which is not offered, so that 305 stays a
    // candidate.
    table.Load(std::string(kHeader) + Line(1, 9, 0) + Line(310, 2, 0) + Line(305, 3, 0) + Line(320, 5, 0));
    // Sorted candidates 305 (3), 310 (2), 320 (5): draws 0-2, 3-4 and 5-9.
    const int owner[] = {305, 305, 305, 310, 310, 320, 320, 320, 320, 320};
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        const Row* row = table.Find_ItemByWeight(3);
        // Taken right after the pick, this value shows how far the generator has moved. After
        // reseeding, a single Range call must leave it at the same point, so a second draw inside
        // the pick would fail the test.
        const float next = engine::Random::Value();
        engine::Random::Seed(seed);
        const int r = engine::Random::Range(0, 10);
        ASSERT_NE(row, nullptr);
        // For a draw of 3, the total after 305 is 3, which does not exceed it; adding 310 makes 5,
        // which does, so 310 is picked.
        EXPECT_EQ(row->ID, owner[r]) << "seed " << seed;
        EXPECT_EQ(engine::Random::Value(), next) << "exactly one draw per pick";
    }
}

TEST_F(BarrierConfigItemTest, HeadsEndAtHundredAndNinetyNine) {
    // Row 1 is the smallest ID here, which leaves row 100 free to be picked. Rows 99 and 400 lie
    // just outside the three heads and must not turn up in any of them.
    table.Load(std::string(kHeader) + Line(1, 5, 0) + Line(99, 5, 0) + Line(100, 5, 0) + Line(199, 5, 0) +
               Line(200, 5, 0) + Line(299, 5, 0) + Line(300, 5, 0) + Line(399, 5, 0) + Line(400, 5, 0));
    for (int head = 1; head <= 3; ++head) {
        const std::map<int, int> counts = CountPicks(table, head, 400);
        std::set<int> ids;
        for (const auto& entry : counts) ids.insert(entry.first);
        EXPECT_EQ(ids, (std::set<int>{100 * head, 100 * head + 99})) << "head " << head;
    }
}

TEST_F(BarrierConfigItemTest, AHeadWithASingleCandidateAlwaysGivesIt) {
    table.Load(std::string(kHeader) + Line(100, 5, 0) + Line(120, 1, 0) + Line(121, 0, 3));
    const std::map<int, int> counts = CountPicks(table, 1, 50);
    // Comparing the whole map also proves that none of the 50 draws came back null.
    EXPECT_EQ(counts, (std::map<int, int>{{120, 50}}));
}

TEST_F(BarrierConfigItemTest, AHeadWithNothingToPickGivesNothingWithOneLogLineAndDrawsNothing) {
    struct Case {
        const char* name;
        std::string rows;
        int head;
    };
    // Difficulty 0 weights do not depend on the level, so lowering the level cannot help two rows
    // of INT_MAX. Their sum passes the int range and the head gives nothing.
    const Case cases[] = {
        {"the only head-1 row has the smallest ID", Line(100, 10, 0) + Line(200, 10, 0) + Line(300, 10, 0), 1},
        {"no row in the head", Line(100, 10, 0) + Line(101, 10, 0) + Line(300, 10, 0), 2},
        {"every candidate weighs 0", Line(100, 10, 0) + Line(300, 0, 0) + Line(301, 0, 5), 3},
        {"negative weights count as 0", Line(100, 10, 0) + Line(300, -5, 0) + Line(301, 0, 0), 3},
        {"weights past the draw range", Line(100, 10, 0) + Line(300, INT_MAX, 0) + Line(301, INT_MAX, 0), 3},
        {"an empty table", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table.Load(std::string(kHeader) + c.rows);
        engine::Random::Seed(7);
        // Started after Load, so the count covers just the line written by the pick.
        engine::ScopedLogCapture log;
        EXPECT_EQ(table.Find_ItemByWeight(c.head), nullptr);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count(fmt::format("head {}", c.head)), 1);
        const float next = engine::Random::Value();
        engine::Random::Seed(7);
        EXPECT_EQ(engine::Random::Value(), next) << "no random number was drawn";
    }
}

TEST_F(BarrierConfigItemTest, ANegativeWeightIsNeverDrawn) {
    // If -50 were added in, the total would be -49 and the head would have nothing to draw.
    // Counted as 0, it leaves row 201 as the sole candidate.
    table.Load(std::string(kHeader) + Line(100, 10, 0) + Line(200, -50, 0) + Line(201, 1, 0));
    EXPECT_EQ(CountPicks(table, 2, 200), (std::map<int, int>{{201, 200}}));
}

// ---- the shipped table

struct Entry {
    int height;
    int type;
};

// The entries of a segment description in the form the barrier layer reads, or nothing when it is
// not well formed. "0" is the empty segment.
std::optional<std::vector<Entry>> ParseSegment(const std::string& param) {
    std::vector<Entry> entries;
    if (param == "0") return entries;
    std::stringstream in(param);
    std::string text;
    while (std::getline(in, text, ';')) {
        const size_t bar = text.find('|');
        if (bar == std::string::npos || text.find('|', bar + 1) != std::string::npos) return std::nullopt;
        const std::string h = text.substr(0, bar), t = text.substr(bar + 1);
        if (h.empty() || t.empty() || h.find_first_not_of("0123456789") != std::string::npos ||
            t.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        entries.push_back({std::stoi(h), std::stoi(t)});
    }
    // std::getline yields no empty last piece after a closing ';', so that case needs its own
    // check. An empty param stops at the first test, before back() is called on it.
    if (entries.empty() || param.back() == ';') return std::nullopt;
    return entries;
}

// A column leaves the bird a way through: under it, over it or between two of its obstacles.
bool LeavesAWayThrough(std::vector<Entry> column) {
    std::sort(column.begin(), column.end(), [](const Entry& a, const Entry& b) { return a.height < b.height; });
    if (column.front().height >= 6 || column.back().height <= 6) return true;
    for (size_t i = 1; i < column.size(); ++i) {
        if (column[i].height - column[i - 1].height >= 5) return true;
    }
    return false;
}

TEST_F(BarrierConfigItemTest, TheShippedTableLoadsCleanlyAndMakesFairCourses) {
    test::ShippedAssets assets;
    const std::optional<std::string> text = engine::AssetLoader::Instance().LoadText(BarrierConfigItem::kAssetPath);
    ASSERT_TRUE(text);
    for (int level : {1, 10, 100}) {
        SetLevel(level);
        // Covers the picks as well as Load, so a head with nothing to offer at any of these levels
        // would show up as a log line.
        engine::ScopedLogCapture log;
        table.Load(*text);
        for (int head = 1; head <= 3; ++head) EXPECT_NE(table.Find_ItemByWeight(head), nullptr);
        EXPECT_EQ(log.Lines().size(), 0u) << "level " << level;
    }

    // Points into the table's own rows, so the table must not be loaded again while this map is in
    // use. The weights seen below are those of level 100, the last one loaded.
    std::map<int, std::vector<const Row*>> heads;
    std::set<int> ids, difficulties;
    for (const Row& row : table.GetRowList()) {
        EXPECT_TRUE(ids.insert(row.ID).second) << "ID " << row.ID << " is unique";
        heads[row.ID / 100].push_back(&row);
        difficulties.insert(row.DifficultLevel);
    }
    EXPECT_EQ(difficulties, (std::set<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(heads.size(), 3u);

    // Four slots let heads 1 to 3 serve as indexes directly.
    double meanDifficulty[4] = {}, meanObstacles[4] = {};
    for (int head = 1; head <= 3; ++head) {
        // Checked before heads[head] is read, as operator[] would quietly add an empty entry. With
        // the size of 3 above, it proves the heads are exactly 1, 2 and 3.
        ASSERT_EQ(heads.count(head), 1u) << "head " << head;
        const std::vector<const Row*>& rows = heads[head];
        EXPECT_GE(rows.size(), 8u) << "head " << head;
        for (const Row* row : rows) {
            SCOPED_TRACE(row->ID);
            EXPECT_GT(row->Weight, 0);
            // Builds the mean row by row: in a head of 10 rows, one of difficulty 4 adds 0.4.
            // Obstacles are averaged per row likewise, over its five segments together.
            meanDifficulty[head] += row->DifficultLevel / double(rows.size());
            for (const std::string* param : {&row->Param1, &row->Param2, &row->Param3, &row->Param4, &row->Param5}) {
                const std::optional<std::vector<Entry>> entries = ParseSegment(*param);
                ASSERT_TRUE(entries) << "\"" << *param << "\"";
                meanObstacles[head] += entries->size() / double(rows.size());
                // An empty segment is open by nature and must be skipped, because
                // LeavesAWayThrough needs at least one entry.
                if (entries->empty()) continue;
                // (the parse takes digits only: a negative height has already failed it)
                for (const Entry& e : *entries) {
                    EXPECT_LE(e.height, 10) << *param;
                    EXPECT_GE(e.type, 1) << *param;
                    EXPECT_LE(e.type, 6) << *param;
                }
                EXPECT_TRUE(LeavesAWayThrough(*entries)) << *param;
            }
        }
    }
    // Strictly rising means: a later head must be harder and more crowded on average, though
    // single rows may overlap.
    EXPECT_LT(meanDifficulty[1], meanDifficulty[2]);
    EXPECT_LT(meanDifficulty[2], meanDifficulty[3]);
    EXPECT_LT(meanObstacles[1], meanObstacles[2]);
    EXPECT_LT(meanObstacles[2], meanObstacles[3]);
}

}  // namespace
