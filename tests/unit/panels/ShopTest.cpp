// The shop: reading the table's cells, the badge of each row, choosing skins for free, for gold and
// by video, and a table with a row that cannot be read.
#include "PanelsFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "ui/ShopPanel.h"
#include "ui/ShopPanelItem.h"

#include <optional>

namespace {

using Pelto::EPayType;
using Pelto::ShopPanel;
using test::PanelsTest;

TEST(ShopCells, PayTypesByNameOrNumberAndEverythingElseIsOwned) {
    // Names must match exactly: "gold" and " Gold" are neither trimmed nor matched without regard
    // to case, so they fall back to Free, as the unknown number "3" and an empty cell do.
    const std::pair<const char*, EPayType> cases[] = {
        {"Free", EPayType::Free}, {"Gold", EPayType::Gold}, {"Video", EPayType::Video}, {"0", EPayType::Free},
        {"1", EPayType::Gold},    {"2", EPayType::Video},   {"3", EPayType::Free},      {"gold", EPayType::Free},
        {"", EPayType::Free},     {" Gold", EPayType::Free}};
    for (const auto& [text, type] : cases) EXPECT_EQ(ShopPanel::PayTypeOf(text), type) << '"' << text << '"';
}

TEST(ShopCells, IdsAreSkinNumbersInPlainDecimal) {
    // An id has one spelling only, so zero, a leading zero, a sign, a space or a trailing letter
    // gives no id. The last case has only digits but does not fit an int.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1", 1},           {"8", 8},           {"12", 12},         {"0", std::nullopt}, {"01", std::nullopt},
        {"-1", std::nullopt}, {"+1", std::nullopt}, {"1a", std::nullopt}, {"", std::nullopt}, {" 1", std::nullopt},
        {"99999999999", std::nullopt}};
    for (const auto& [text, id] : cases) EXPECT_EQ(ShopPanel::ReadId(text), id) << '"' << text << '"';
}

TEST(ShopCells, PricesAreFiniteNumbers) {
    // The whole cell must be a number, so "10x" fails. Being finite is not enough: 1e30 fits a
    // float and is still refused, as is hexadecimal. A minus sign is accepted at this level.
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"0", 0.0f},          {"100", 100.0f},      {"2.5", 2.5f},         {"-3", -3.0f},
        {"", std::nullopt},   {"abc", std::nullopt}, {"10x", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1e30", std::nullopt}, {"0x10", std::nullopt}};
    for (const auto& [text, price] : cases) EXPECT_EQ(ShopPanel::ReadPrice(text), price) << '"' << text << '"';
}

class ShopTest : public PanelsTest {
protected:
    // Brings the shop up from a clean state, and can be called several times in one test. The
    // table must be written before Load builds the scene. The player record is a single shared
    // object, so the store is emptied and the record read again before the test's values go in;
    // otherwise the gold and skins of an earlier round would remain.
    void Open(const std::string& rows, int totalGold = 0, const std::string& unlocked = "") {
        ShopTable(rows);
        test::PrefsSandbox::Store().DeleteAll();
        Record().Load();
        Record().SetIsNewer(false);
        Record().totalGold = totalGold;
        // Each character other than a comma is taken as one id, so "2,6" unlocks skins 2 and 6,
        // but "12" would unlock 1 and 2. Only single-digit ids can be given here.
        for (size_t at = 0; at < unlocked.size(); ++at) {
            if (unlocked[at] != ',') Record().AddUnlockBirdIndex(std::string(1, unlocked[at]));
        }
        Record().Save();
        Load();
        Tap("shopButton");
        Frame();
    }
    // Row objects are named after their id, which is also why Tap("2") presses the row of skin 2.
    // The result is null when the table gave no such row.
    static Pelto::ShopPanelItem* Row(const std::string& id) {
        return Get<Pelto::ShopPanelItem>("UICanvas/shopPanel/card/content/" + id);
    }
    static std::string Badge(const std::string& id) {
        Pelto::ShopPanelItem* row = Row(id);
        return row ? row->badge() : "<no row>";
    }
    static bool Locked(const std::string& id) { return Find("UICanvas/shopPanel/card/content/" + id + "/lock")->activeSelf(); }
};

TEST_F(ShopTest, EachRowShowsTheBadgeOfItsPayType) {
    // Row 2 is owned because its gold price is zero, row 5 because "Odd" reads as Free whatever
    // its price, and row 6 because skin 6 is already unlocked. Row 4 shows that a zero price does
    // not make a video row owned. Row 7 gives its type as a number.
    Open("1,Sparrow,Free,0\n2,Dove,Gold,0\n3,Robin,Gold,100\n4,Bluejay,Video,0\n5,Canary,Odd,5\n6,Parrot,Video,0\n"
         "7,Owl,1,2.5\n",
         0, "6");
    const std::pair<const char*, const char*> expected[] = {{"1", "have"}, {"2", "have"},  {"3", "gold"}, {"4", "video"},
                                                            {"5", "have"}, {"6", "have"}, {"7", "gold"}};
    for (const auto& [id, badge] : expected) EXPECT_EQ(Badge(id), badge) << "row " << id;
    for (const char* owned : {"1", "2", "5", "6"}) EXPECT_FALSE(Locked(owned)) << owned;
    for (const char* toHave : {"3", "4", "7"}) EXPECT_TRUE(Locked(toHave)) << toHave;
    EXPECT_EQ(TextOf("UICanvas/shopPanel/card/content/3/typeGold/goldText"), "100");
    EXPECT_EQ(TextOf("UICanvas/shopPanel/card/content/7/typeGold/goldText"), "3");  // shown rounded up

    const nlohmann::json shop = Dump()["shop"];
    ASSERT_EQ(shop.size(), 7u);
    // Index 2 is the third row, skin 3. Cells are reported as text, the two states as booleans;
    // with no gold in the record, 100 is not affordable.
    EXPECT_EQ(shop[2], (nlohmann::json{{"ID", "3"},
                                       {"Name", "Robin"},
                                       {"Type", "Gold"},
                                       {"Price", "100"},
                                       {"badge", "gold"},
                                       {"inUse", false},
                                       {"affordable", Record().totalGold >= 100}}));
}

TEST_F(ShopTest, AnEmptyTableGivesAnEmptyShopWhoseBackWorks) {
    // Only the header line is written. The dump must then hold an empty array, not null.
    Open("");
    EXPECT_TRUE(Visible("shopPanel"));
    EXPECT_EQ(Dump()["shop"], nlohmann::json::array());
    Tap("backButton");
    EXPECT_FALSE(Visible("shopPanel"));
    EXPECT_TRUE(Visible("startPanel"));
}

TEST_F(ShopTest, BuyingWithJustEnoughGoldSpendsItAllAndTheRowIsOwnedNextTime) {
    // Gold equal to the price is the boundary case: it is enough, and leaves exactly zero.
    Open("1,Sparrow,Free,0\n2,Dove,Gold,100\n", 100);
    Tap("2");
    EXPECT_FALSE(Visible("shopPanel"));
    EXPECT_EQ(Record().totalGold, 0);
    EXPECT_EQ(Record().curUseBird, 2);
    EXPECT_TRUE(Record().ContainIndex("2"));
    // The default of -1 tells a saved zero from a key that was never written.
    EXPECT_EQ(prefs.OnDisk()->GetInt("$totalGold", -1), 0);
    EXPECT_EQ(TextOf("UICanvas/startPanel/totalGoldTxt"), "0");
    Tap("shopButton");
    Frame();
    EXPECT_EQ(Badge("2"), "have");
}

TEST_F(ShopTest, TooLittleGoldToastsAndChangesNothing) {
    // One gold short of the price, the other side of the boundary.
    Open("1,Sparrow,Free,0\n2,Dove,Gold,101\n", 100);
    Tap("2");
    EXPECT_EQ(Dump()["toast"], "Not Enough Gold !");
    EXPECT_TRUE(Visible("shopPanel"));
    EXPECT_EQ(Record().totalGold, 100);
    EXPECT_EQ(Record().curUseBird, 1);
    EXPECT_FALSE(Record().ContainIndex("2"));
    EXPECT_EQ(TextOf("UICanvas/startPanel/totalGoldTxt"), "100");
}

TEST_F(ShopTest, TheChargeDropsTheFractionOfThePrice) {
    // 10.9 is charged as 10, so a player with exactly 10 can buy the skin and ends at zero.
    Open("1,Sparrow,Gold,10.9\n", 10);
    Tap("1");
    EXPECT_EQ(Record().totalGold, 0);
    EXPECT_EQ(Record().curUseBird, 1);
}

TEST_F(ShopTest, AnOwnedRowIsChosenForNothing) {
    // The 50 gold would not cover the price of 100, so the choice can only succeed if ownership is
    // looked at before the price.
    Open("1,Sparrow,Free,0\n2,Dove,Gold,100\n", 50, "2");
    Tap("2");
    EXPECT_EQ(Record().curUseBird, 2);
    EXPECT_EQ(Record().totalGold, 50);
    EXPECT_FALSE(Visible("shopPanel"));
}

TEST_F(ShopTest, TheLockAndTheIconActAsTheRow) {
    // The empty part is the row's own button; the lock and the icon are children with buttons of
    // their own. The table is opened afresh for each, and 50 less 30 leaves 20, which shows that
    // one press charges once.
    for (const char* part : {"", "/lock", "/ImageIcon"}) {
        Open("1,Sparrow,Free,0\n2,Dove,Gold,30\n", 50);
        auto* button = Get<engine::Button>(std::string("UICanvas/shopPanel/card/content/2") + part);
        ASSERT_NE(button, nullptr) << part;
        ASSERT_TRUE(button->IsInteractable()) << part;
        button->Press();
        EXPECT_EQ(Record().curUseBird, 2) << part;
        EXPECT_EQ(Record().totalGold, 20) << part;
        EXPECT_FALSE(Visible("shopPanel")) << part;
    }
}

// The tap alone must unlock the skin, choose it and close the shop; no further frames are run
// before the checks.
TEST_F(ShopTest, AVideoRowIsUnlockedAndChosenAtOnce) {
    Open("1,Sparrow,Free,0\n2,Dove,Video,0\n");
    Tap("2");
    EXPECT_EQ(Record().curUseBird, 2);
    EXPECT_TRUE(Record().ContainIndex("2"));
    EXPECT_FALSE(Visible("shopPanel"));
    Tap("shopButton");
    Frame();
    EXPECT_EQ(Badge("2"), "have");
}

TEST_F(ShopTest, ARowThatCannotBeReadIsSkippedWithOneLogLineAndTheRowsAfterItAreOffered) {
    // The bad rows are an id that is no number, a price that is no number, id zero, an id one
    // above the largest int, a negative price, and a row with cells missing.
    for (const char* bad : {"x,Robin,Gold,5\n", "3,Robin,Gold,five\n", "0,Robin,Free,0\n", "2147483648,Robin,Free,0\n",
                            "3,Robin,Gold,-1000\n", "3,Robin\n"}) {
        SCOPED_TRACE(bad);
        // Made anew in each round and before Open, so that it counts only the lines logged while
        // this table is read.
        engine::ScopedLogCapture log;
        Open(std::string("1,Sparrow,Free,0\n2,Dove,Gold,3\n") + bad + "4,Bluejay,Gold,5\n", 10);
        EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 1);
        EXPECT_EQ(log.Count("Config/config line 4"), 1);
        EXPECT_EQ(Find("UICanvas/shopPanel/card/content")->childCount(), 3);
        EXPECT_TRUE(Get<ShopPanel>("UICanvas/shopPanel")->isStarted());
        EXPECT_EQ(Dump()["shop"][2]["ID"], "4");
        EXPECT_EQ(Dump()["shop"][2]["Price"], "5");
        Tap("4");
        EXPECT_EQ(Record().curUseBird, 4);
        EXPECT_EQ(Record().totalGold, 5);
        // The next opening shows it owned.
        Tap("shopButton");
        Frame();
        EXPECT_EQ(Badge("4"), "have");
    }
}

TEST_F(ShopTest, AnOwnedSkinIsNeverChargedAgainWhateverItsRowShows) {
    Open("1,Sparrow,Free,0\n3,Robin,Gold,30\n", 60);
    Tap("3");
    EXPECT_EQ(Record().totalGold, 30);
    Tap("shopButton");
    Frame();
    // Another skin is put in use so that choosing skin 3 again makes a visible change.
    Record().curUseBird = 1;
    // A row that still asks for gold or a video for a skin the player owns.
    for (EPayType stale : {EPayType::Gold, EPayType::Video}) {
        // The row is forced out of step with the record. The 30 gold left would cover a second
        // charge, so an unchanged total shows that the purchase goes by the record and not by what
        // the row displays.
        Row("3")->UpdateInfo(stale, 30);
        Row("3")->OnClick_Buy();
        EXPECT_EQ(Record().totalGold, 30);
        EXPECT_EQ(Record().curUseBird, 3);
        EXPECT_EQ(Badge("3"), "have");
        Tap("shopButton");
        Frame();
    }
}

TEST_F(ShopTest, APriceBelowZeroNeverGivesGold) {
    // The total is 647 below the largest int, so subtracting a price of -1000 would overflow it.
    // The price is set through UpdateInfo because a table row with that price is skipped. The skin
    // is still chosen, and the gold stays as it was.
    Open("1,Sparrow,Free,0\n3,Robin,Gold,30\n", 2147483000);
    Row("3")->UpdateInfo(EPayType::Gold, -1000);
    Tap("3");
    EXPECT_EQ(Record().totalGold, 2147483000);
    EXPECT_EQ(Record().curUseBird, 3);
}

}  // namespace
