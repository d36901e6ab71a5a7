/*
 * Checks how a shop table turns from CSV text into rows kept as text, and from those rows into the
 * skins on offer. Load fills both lists: GetRowList has a row per line after the header, while
 * GetSkins and FindSkin give the rows that passed the checks, with an index leading back to the
 * text row. Rows left out are reported in the log, so the tests that count log lines start a
 * capture before they call Load. The last test reads the shipped table through the asset loader,
 * with its roots switched for the length of that test.
 */
#include "ShippedAssets.h"

#include "engine/core/Log.h"
#include "game/ShopItemCsv.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>

using Pelto::ShopItemCsv;

namespace {

TEST(ShopItemCsvTest, EachLineAfterTheHeaderIsOneRowByCellPosition) {
    ShopItemCsv table;
    EXPECT_FALSE(table.IsLoaded());
    // The text has no final line end, and its last line must still count as a row.
    table.Load("ID,Name,Type,Price\n1,Blue,Free,0");
    EXPECT_TRUE(table.IsLoaded());
    ASSERT_EQ(table.GetRowList().size(), 1u);
    const ShopItemCsv::Row& row = table.GetRowList()[0];
    EXPECT_EQ(row.ID, "1");
    EXPECT_EQ(row.Name, "Blue");
    EXPECT_EQ(row.Type, "Free");
    EXPECT_EQ(row.Price, "0");
}

TEST(ShopItemCsvTest, CellsAreKeptAsTextInFileOrder) {
    struct Case {
        const char* name;
        const char* csv;
        std::vector<std::vector<std::string>> rows;
        size_t skins = 0;  // rows offered as skins; each of the others is named in one line
    };
    // A line feed inside quotes comes out as \r\n, so the expected name "Big\r\nBird" differs from
    // the input. Spaces count too: " 2 " is kept as it stands but is no skin number, so that row
    // adds 0 skins.
    const Case cases[] = {
        {"header only", "ID,Name,Type,Price\n", {}},
        {"empty text", "", {}},
        {"file order, not sorted",
         "ID,Name,Type,Price\r\n3,Owl,Video,0\r\n1,Blue,Free,0\r\n",
         {{"3", "Owl", "Video", "0"}, {"1", "Blue", "Free", "0"}},
         2},
        {"cells past the fourth are ignored", "h\n2,Red,Gold,50,extra,more\n", {{"2", "Red", "Gold", "50"}}, 1},
        {"nothing trimmed", "h\n 2 ,Red, Gold,50 \n", {{" 2 ", "Red", " Gold", "50 "}}, 0},
        {"quoted name with a comma and doubled quotes",
         "h\n4,\"B, \"\"x\"\"\",Gold,10\n",
         {{"4", "B, \"x\"", "Gold", "10"}},
         1},
        {"quoted name over two lines", "h\n5,\"Big\nBird\",Free,0\n", {{"5", "Big\r\nBird", "Free", "0"}}, 1},
        {"unknown pay types are kept for the shop", "h\n6,Odd,Diamond,abc\n", {{"6", "Odd", "Diamond", "abc"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture and table per case, so lines logged for one case cannot add to the count
        // of the next.
        engine::ScopedLogCapture log;
        ShopItemCsv table;
        table.Load(c.csv);
        ASSERT_EQ(table.GetRowList().size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const ShopItemCsv::Row& row = table.GetRowList()[i];
            EXPECT_EQ((std::vector<std::string>{row.ID, row.Name, row.Type, row.Price}), c.rows[i]) << "row " << i;
        }
        EXPECT_EQ(table.GetSkins().size(), c.skins);
        // Rows minus skins is the number of rows not offered. The two-row case gives 2 - 2 = 0
        // lines, and the Diamond row gives 1 - 0 = 1.
        EXPECT_EQ(log.Lines().size(), c.rows.size() - c.skins);
    }
}

TEST(ShopItemCsvTest, AShortLineIsKeptWithItsMissingCellsEmptyAndNamedInOneLogLine) {
    struct Case {
        const char* csv;
        const char* logged;
        std::vector<std::string> last;
    };
    const Case cases[] = {
        {"h\n1,Blue,Free,0\n2,Red\n", "Config/config line 3: cell 2 (Type)", {"2", "Red", "", ""}},
        {"h\n1,Blue,Free,0\n2,Red,Gold\n", "Config/config line 3: cell 3 (Price)", {"2", "Red", "Gold", ""}},
        // A file ending in two line ends has a last line with no cells.
        {"h\n1,Blue,Free,0\n\n", "Config/config line 3: cell 0 (ID)", {"", "", "", ""}},
        // The line named is the file's own: a quoted name over two lines takes two.
        {"h\n1,\"Big\r\nBird\",Free,0\n2,Red\n", "Config/config line 4: cell 2 (Type)", {"2", "Red", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        engine::ScopedLogCapture log;
        ShopItemCsv table;
        table.Load(c.csv);
        ASSERT_EQ(table.GetRowList().size(), 2u);
        const ShopItemCsv::Row& row = table.GetRowList()[1];
        EXPECT_EQ((std::vector<std::string>{row.ID, row.Name, row.Type, row.Price}), c.last);
        // A short row also fails to be a skin, yet it gets one line in total: the missing cell is
        // named and no second complaint follows.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count(c.logged), 1);
    }
}

TEST(ShopItemCsvTest, ARowThatCannotBeOfferedIsNamedOnceAndTheRowsAfterItAreStillOffered) {
    struct Case {
        const char* row;
        const char* why;
    };
    // The ID must be in plain form, so "03", "+3" and "3.0" are refused although they could be
    // read as 3. The values just past either end of the int range check that an ID is refused
    // rather than wrapped round into a valid one.
    const Case cases[] = {
        {"x,Robin,Gold,5", "needs a skin number from 1 to 2147483647 as ID"},
        {"0,Robin,Free,0", "needs a skin number from 1 to 2147483647 as ID"},
        {"03,Robin,Free,0", "needs a skin number from 1 to 2147483647 as ID"},
        {"-3,Robin,Free,0", "needs a skin number from 1 to 2147483647 as ID"},
        {"+3,Robin,Free,0", "needs a skin number from 1 to 2147483647 as ID"},
        {"3.0,Robin,Free,0", "needs a skin number from 1 to 2147483647 as ID"},
        {"-2147483648,Robin,Free,0", "needs a skin number from 1 to 2147483647 as ID"},
        {"2147483648,Robin,Free,0", "needs a skin number from 1 to 2147483647 as ID"},
        {"99999999999,Robin,Free,0", "needs a skin number from 1 to 2147483647 as ID"},
        {"2,Robin,Gold,9", "has the ID of an earlier row"},
        {"3,Robin,Gold,five", "needs a number from 0 as Price"},
        {"3,Robin,Gold,-1000", "needs a number from 0 as Price"},
        {"3,Robin,Gold,1e30", "needs a number from 0 as Price"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        engine::ScopedLogCapture log;
        ShopItemCsv table;
        table.Load(std::string("h\n1,Sparrow,Free,0\n2,Dove,Gold,3\n") + c.row + "\n4,Bluejay,Gold,20\n");
        ASSERT_EQ(table.GetRowList().size(), 4u) << "every line is kept as text";
        ASSERT_EQ(table.GetSkins().size(), 3u);
        EXPECT_EQ(table.GetSkins()[2].id, 4);
        // Skin and row indexes drift apart once a row is left out: the third skin comes from the
        // fourth text row, so index 2 in one list matches index 3 in the other.
        EXPECT_EQ(table.GetSkins()[2].row, 3u);
        EXPECT_EQ(table.GetSkins()[2].price, 20.0f);
        EXPECT_EQ(table.FindSkin(3), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count("Config/config line 4"), 1);
        EXPECT_EQ(log.Count(c.why), 1) << log.Lines()[0].text;
    }
}

TEST(ShopItemCsvTest, AnyWholeNumberUpToTheLargestIntIsASkinNumberOfItsOwn) {
    engine::ScopedLogCapture log;
    ShopItemCsv table;
    table.Load("ID,Name,Type,Price\n2147483647,Max,Gold,40\n1,Sparrow,Free,0\n5000,Crow,Video,0\n2,Dove,Gold,3\n"
               "5000,Again,Gold,1\n");
    ASSERT_EQ(table.GetSkins().size(), 4u);
    const int ids[] = {2147483647, 1, 5000, 2};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(table.GetSkins()[i].id, ids[i]) << "file order";
        ASSERT_NE(table.FindSkin(ids[i]), nullptr);
        // The second row with ID 5000 is the fifth in the table, index 4. Finding index 2 here
        // proves that the earlier row keeps the number.
        EXPECT_EQ(table.FindSkin(ids[i])->row, i);
    }
    // Neighbours of the numbers in use must not be found, so a lookup that settles for the nearest
    // ID would fail here.
    for (int missing : {3, 4999, 5001, 2147483646}) EXPECT_EQ(table.FindSkin(missing), nullptr) << missing;
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("line 6: skin \"5000\" (Price \"1\") has the ID of an earlier row"), 1) << log.Lines()[0].text;
}

TEST(ShopItemCsvTest, AHugeTableOffersAHundredSkinsAndNamesOnlyAFewOfTheRest) {
    struct Case {
        const char* name;
        int rows;
        int firstId;
    };
    const Case cases[] = {{"ten thousand rows", 10000, 1},
                          {"a hundred thousand rows", 100000, 1},
                          {"IDs far past a hundred", 1000, 100000},
                          {"IDs up to the largest int", 1000, 2147483647 - 999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string csv = "ID,Name,Type,Price\n";
        // The last case starts at 2147483647 - 999, so its 1000th ID is exactly the largest int
        // and the sum does not overflow.
        for (int i = 0; i < c.rows; ++i) csv += fmt::format("{},Bird,Gold,{}\n", c.firstId + i, i);
        engine::ScopedLogCapture log;
        ShopItemCsv table;
        table.Load(csv);
        const int offered = static_cast<int>(ShopItemCsv::kMaxSkins);
        ASSERT_EQ(static_cast<int>(table.GetSkins().size()), offered);
        EXPECT_EQ(table.GetSkins().back().id, c.firstId + offered - 1) << "the first rows are the ones offered";
        EXPECT_EQ(table.FindSkin(c.firstId + offered), nullptr);
        EXPECT_EQ(log.Lines().size(), 11u) << "ten rows named, one line for the rest";
        EXPECT_EQ(log.Count("is past the 100 skins the shop offers"), 10);
        // With 10000 rows, 100 are offered and 10 are named, which leaves 10000 - 100 - 10 = 9890
        // for the closing line.
        EXPECT_EQ(log.Count(fmt::format("{} more rows are not offered", c.rows - offered - 10)), 1);
    }
}

TEST(ShopItemCsvTest, LoadingAgainReplacesTheRows) {
    ShopItemCsv table;
    table.Load("h\n1,Blue,Free,0\n2,Red,Gold,50\n");
    const std::vector<ShopItemCsv::Row>* rows = &table.GetRowList();
    table.Load("h\n1,Blue,Free,0\n2,Red,Gold,50\n");
    EXPECT_EQ(table.GetRowList().size(), 2u);
    // This compares the address of the vector itself, not of its elements, so a caller may hold
    // the reference across a reload but must not keep pointers to single rows.
    EXPECT_EQ(&table.GetRowList(), rows) << "the list itself, not a copy";
    table.Load("h\n9,Gray,Video,0\n");
    ASSERT_EQ(table.GetRowList().size(), 1u);
    EXPECT_EQ(table.GetRowList()[0].ID, "9");
}

// A whole number in plain decimal form, as the shop reads the ID.
std::optional<int> PlainWholeNumber(const std::string& text) {
    // Nine digits is the longest length that fits an int whatever the digits, so std::stoi cannot
    // throw out_of_range. The empty check comes first because an empty text has no wrong character
    // to find, and std::stoi would throw on it.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return std::stoi(text);
}

TEST(ShopItemCsvTest, TheShippedShopLoadsCleanlyWithFreeGoldAndVideoSkinsAtFairPrices) {
    // Must come before LoadText, which looks under the roots this object sets. They are put back
    // when the test ends, even if an ASSERT leaves it early.
    test::ShippedAssets assets;
    engine::ScopedLogCapture log;
    const std::optional<std::string> text = engine::AssetLoader::Instance().LoadText(ShopItemCsv::kAssetPath);
    ASSERT_TRUE(text);
    ShopItemCsv table;
    table.Load(*text);
    // A row that is not offered writes to the log, so an empty log means the whole shipped table
    // is on sale.
    EXPECT_EQ(log.Lines().size(), 0u);

    const auto& rows = table.GetRowList();
    ASSERT_GE(rows.size(), 8u);
    std::multiset<std::string> types;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ShopItemCsv::Row& row = rows[i];
        SCOPED_TRACE(row.ID);
        // The shipped skins are numbered 1, 2, 3 ... in table order.
        EXPECT_EQ(PlainWholeNumber(row.ID), static_cast<int>(i) + 1);
        EXPECT_FALSE(row.Name.empty());
        EXPECT_TRUE(row.Type == "Free" || row.Type == "Gold" || row.Type == "Video") << row.Type;
        const std::optional<int> price = PlainWholeNumber(row.Price);
        // ASSERT rather than EXPECT, because the price is dereferenced below.
        ASSERT_TRUE(price) << "every row carries a whole-number price";
        types.insert(row.Type);
        if (row.Type == "Gold") {
            // A level yields roughly 10 to 45 gold: a few levels buy a skin, none takes forever.
            EXPECT_GE(*price, 20);
            EXPECT_LE(*price, 300);
        } else {
            EXPECT_EQ(*price, 0);
        }
    }
    EXPECT_EQ(rows[0].Type, "Free") << "skin 1, in use on a new install, is owned";
    EXPECT_GE(types.count("Free"), 1u);
    EXPECT_GE(types.count("Gold"), 3u);
    EXPECT_GE(types.count("Video"), 1u);
}

}  // namespace
