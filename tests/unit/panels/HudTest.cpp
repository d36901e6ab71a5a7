// The HUD: a fresh run's texts, the skill charge, the keys, and the finish coin count with its payout.
#include "PanelsFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/HUDPanel.h"

namespace {

using Pelto::HUDPanel;
using test::PanelsTest;

TEST(HudPayout, TwoFifthsOfTheCoinsRoundedUp) {
    // The payout is the ceiling of two fifths of the count. Two coins make 0.8 and pay 1, eleven
    // make 4.4 and pay 5, while 5 and 10 divide evenly and must not gain an extra coin from the
    // rounding.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {10, 4}, {11, 5}};
    for (const auto& [coins, gold] : cases) EXPECT_EQ(HUDPanel::PassPayout(coins), gold) << coins << " coins";
}

class HudTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        // A player who is not new gets no guide over the title. The record is filled and saved
        // before Load so that the scene is built with level 4 already in place.
        Record().SetIsNewer(false);
        Record().curLevel = 4;
        Record().Save();
        Load();
        // as in play: the title gone, the HUD up
        ui->SwitchStartPanel(false);
        ui->SwitchHUDPanel(true);
        Frame();
    }
    static HUDPanel& Hud() { return *Get<HUDPanel>("UICanvas/hudPanel"); }
    static engine::Button& Cast() { return *Get<engine::Button>("UICanvas/hudPanel/skill/castButton"); }
    // The charge is read from the fill of the cast button's own image, 0 for empty and 1 for full.
    static float Charge() { return Get<engine::Image>("UICanvas/hudPanel/skill/castButton")->fillAmount(); }
};

TEST_F(HudTest, AFreshRunShowsNoScoreTheLevelsNoGoldAndAnEmptySkill) {
    const nlohmann::json hud = Dump()["hud"];
    EXPECT_EQ(hud["score"], "0");
    EXPECT_EQ(hud["prevLevel"], "4");
    EXPECT_EQ(hud["nextLevel"], "5");
    EXPECT_EQ(hud["gold"], "0");
    EXPECT_EQ(hud["progress"], 0.0);
    // Null, not "0": the finish count has no value to report until a finish coin is counted.
    EXPECT_TRUE(hud["addGold"].is_null());
    EXPECT_EQ(hud["x2"], false);
    EXPECT_FLOAT_EQ(Charge(), 0);
    EXPECT_FALSE(Cast().interactable());
}

TEST_F(HudTest, TheTextsFollowTheRecord) {
    // The record is written directly and no HUD method is called, so a single frame has to carry
    // the new values into the texts.
    Record().curScores = 37;
    Record().curGold = 2;
    Frame();
    EXPECT_EQ(Dump()["hud"]["score"], "37");
    EXPECT_EQ(Dump()["hud"]["gold"], "2");
}

TEST_F(HudTest, TenDroppedBirdsChargeTheSkillAndCastingEmptiesIt) {
    // Each point adds a tenth. Nine leave the button locked at 0.9, the tenth unlocks it, and the
    // eleventh must not push the fill past 1.
    for (int i = 0; i < 9; ++i) ui->AddSkillPoint();
    EXPECT_NEAR(Charge(), 0.9f, 1e-5f);
    EXPECT_FALSE(Cast().interactable());
    ui->AddSkillPoint();
    EXPECT_FLOAT_EQ(Charge(), 1);
    EXPECT_TRUE(Cast().interactable());
    ui->AddSkillPoint();
    EXPECT_FLOAT_EQ(Charge(), 1);
    Tap("castButton");
    EXPECT_FLOAT_EQ(Charge(), 0);
    EXPECT_FALSE(Cast().interactable());
}

TEST_F(HudTest, KeysPressThePlayButtonsAsAFingerCould) {
    int calls = 0, uncalls = 0, casts = 0;
    Get<engine::Button>("UICanvas/hudPanel/skill/callButton")->onClick.AddListener([&] { ++calls; });
    Get<engine::Button>("UICanvas/hudPanel/skill/uncallButton")->onClick.AddListener([&] { ++uncalls; });
    Cast().onClick.AddListener([&] { ++casts; });
    Key("Space");
    Key("Down");
    Key("S");  // the skill is empty: the cast button cannot be pressed
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(uncalls, 1);
    EXPECT_EQ(casts, 0);
    // With the skill buttons hidden, Space must no longer reach the call button, so the count
    // stays at 1.
    ui->HideSkillButton();
    Key("Space");
    EXPECT_EQ(calls, 1);
}

// One finish per scene load: its payout is banked once (a second one in the same load pays nothing).
class HudFinishTest : public HudTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HudFinishTest, TheFinishCountsEachCoinThenPaysTwoFifthsOneSecondAfterTheLast) {
    const bool doubled = GetParam();
    // Set before the first coin, because the x2 mark is checked from that coin on.
    Pelto::GameMgr::Instance()->isDouble = doubled;
    Record().curGold = 0;
    const int before = Hud().goldNum();
    for (int coin = 1; coin <= 4; ++coin) {
        // Coins are handed to the HUD directly, with no flight and no frame between them. Only the
        // fourth carries the mark of the last coin, which starts the one-second wait.
        Hud().PassGameAddGold(1, coin == 4);
        EXPECT_EQ(Dump()["hud"]["addGold"], std::to_string(before + coin));
        EXPECT_EQ(Dump()["hud"]["x2"], doubled);
    }
    // At 60 frames a second, 55 frames are about 0.92 s and the counter still shows; ten more make
    // 1.08 s and it is gone. The last 40 leave time for the payout to reach the record.
    Frames(55);
    EXPECT_TRUE(Visible("AddGoldText"));
    Frames(10);
    EXPECT_FALSE(Visible("AddGoldText"));
    Frames(40);
    // four coins pay two fifths of four, 1.6, rounded up: 2; doubled with the offer, 4
    ASSERT_EQ(before, 0) << "the counter starts at nothing";
    EXPECT_EQ(Record().curGold, doubled ? 4 : 2) << "doubled " << doubled;
    EXPECT_TRUE(Pelto::GameMgr::Instance()->finishPaid());
}

INSTANTIATE_TEST_SUITE_P(PlainAndDoubled, HudFinishTest, ::testing::Bool());

}  // namespace
