// The title's switches and quit, the result panel and the double-gold offer.
#include "PanelsFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "ui/DoubleTimesPanel.h"
#include "ui/OverPanel.h"

namespace {

using State = Pelto::GameMgr::EState;
using test::PanelsTest;

// Unlike the HUD's fixture, this one does not load the scene. Each test calls Load itself, after
// saving whatever the title should show.
class TitleTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        Record().SetIsNewer(false);
        Record().Save();
    }
    static engine::Toggle& Toggle(const char* name) {
        return *Get<engine::Toggle>(std::string("UICanvas/startPanel/") + name);
    }
};

TEST_F(TitleTest, TheSwitchesShowTheSavedSettingsAndSaveEachChangeAtOnce) {
    // The two settings start with opposite values, so switches wired to each other's setting would
    // be noticed, and the taps below cover both turning off and turning on.
    Mornel::GameSettings::app.SetEnableSound(false);
    Mornel::GameSettings::app.SetEnableVibrate(true);
    Load();
    EXPECT_FALSE(Toggle("soundToggle").isOn());
    EXPECT_TRUE(Toggle("shakeToggle").isOn());

    Tap("shakeToggle");
    EXPECT_FALSE(Mornel::GameSettings::app.enableVibrate());
    // Read from the stored preferences right after the tap, with no separate save; -1 would mean
    // the key was never written.
    EXPECT_EQ(prefs.OnDisk()->GetInt("$enableVibrate", -1), 0);
    Tap("soundToggle");
    EXPECT_TRUE(Mornel::GameSettings::app.enableSound());
    EXPECT_EQ(prefs.OnDisk()->GetInt("$enableSound", -1), 1);
    EXPECT_EQ(Dump()["panels"]["startPanel"], true);
}

TEST_F(TitleTest, TheTitleShowsTheSavedGoldTotal) {
    Record().totalGold = 42;
    Record().Save();
    Load();
    EXPECT_EQ(TextOf("UICanvas/startPanel/totalGoldTxt"), "42");
}

TEST_F(TitleTest, QuitAsksInFrontOfEverythingNoKeepsTheTitleYesQuits) {
    Load();
    Tap("quitButton");
    EXPECT_EQ(Dump()["msgBox"], "Are you sure to quit this AWESOME game?");
    engine::SceneObject* root = Find("UICanvas");
    // Later siblings are drawn in front, so the box has to be the last child of the canvas.
    EXPECT_EQ(Find("UICanvas/msgBox")->GetSiblingIndex(), root->childCount() - 1);
    Tap("noButton");
    EXPECT_FALSE(Visible("msgBox"));
    EXPECT_TRUE(Visible("startPanel"));
    // Checked before the second round, so that the request seen at the end can only come from the
    // yes button.
    EXPECT_FALSE(engine::World::Get().quitRequested());

    Tap("quitButton");
    Tap("yesButton");
    EXPECT_TRUE(engine::World::Get().quitRequested());
}

TEST_F(TitleTest, TheShopOpensOverTheTitle) {
    Load();
    Tap("shopButton");
    EXPECT_TRUE(Visible("shopPanel"));
    EXPECT_TRUE(Visible("startPanel"));
    EXPECT_GT(Find("UICanvas/shopPanel")->GetSiblingIndex(), Find("UICanvas/startPanel")->GetSiblingIndex());
}

TEST_F(TitleTest, TheResultPanelShowsTheSkinTheLevelAndTheScore) {
    Load();
    // Set after Load and with no frame run before the checks: the panel must take these values at
    // the moment it is switched on.
    Record().curUseBird = 3;
    Record().curLevel = 3;
    Record().curScores = 57;
    ui->SwitchOverPanel(true);
    auto* over = Get<Pelto::OverPanel>("UICanvas/overPanel");
    EXPECT_EQ(over->m_levelText->text(), "3");
    EXPECT_EQ(over->m_scoreText->text(), "57");
    ASSERT_NE(over->m_birdImage->sprite(), nullptr);
    // Guards the dereference below: Find gives a pointer to the table's entry, null when the skin
    // has none.
    ASSERT_NE(ui->m_mainBirdSprite.Find(3), nullptr);
    EXPECT_EQ(over->m_birdImage->sprite(), *ui->m_mainBirdSprite.Find(3));
    EXPECT_EQ(over->m_birdImage->sprite()->resourcePath, "Sprite/birds/mid3");
}

TEST_F(TitleTest, TheResultPanelShowsNoIconForASkinWithoutOne) {
    Load();
    // No sprite is listed for skin 99. The image must end up empty and not keep some other bird's
    // picture.
    Record().curUseBird = 99;
    ui->SwitchOverPanel(true);
    EXPECT_EQ(Get<Pelto::OverPanel>("UICanvas/overPanel")->m_birdImage->sprite(), nullptr);
}

TEST_F(TitleTest, EitherAnswerToTheOfferHidesItAndStartsTheCollection) {
    for (const char* answer : {"DoubleButton", "cancelButton"}) {
        // The scene is loaded again for each answer, since the first one has already ended its
        // run.
        Load();
        Pelto::GameMgr::Instance()->EnterState(State::Pass);
        // The offer lies over a HUD that stays up for the coin count: the progress remains, the
        // skill buttons go, and the result panel waits for an answer.
        EXPECT_TRUE(Visible("doublePanel")) << answer;
        EXPECT_TRUE(Visible("hudPanel")) << answer;
        EXPECT_TRUE(Find("UICanvas/hudPanel/progress")->activeSelf()) << answer;
        EXPECT_FALSE(Find("UICanvas/hudPanel/skill")->activeSelf()) << answer;
        EXPECT_FALSE(Visible("overPanel")) << answer;
        Tap(answer);
        EXPECT_FALSE(Visible("doublePanel")) << answer;
        // With no stacked bird the collection ends at its first step with the result panel.
        Frame();
        EXPECT_TRUE(Visible("overPanel")) << answer;
        // Both answers lead to the same collection; only this flag, which doubles the payout,
        // differs.
        EXPECT_EQ(Pelto::GameMgr::Instance()->isDouble, std::string(answer) == "DoubleButton") << answer;
    }
}

TEST_F(TitleTest, DeathHidesEverythingAndShowsTheResultTwoSecondsLater) {
    Load();
    // A message box is opened first so that death has one to hide.
    ui->ShowMsgBox("open");
    Pelto::GameMgr::Instance()->EnterState(State::Over);
    // No frame has run since the state changed, so the hiding must happen within EnterState
    // itself.
    for (const char* panel : {"startPanel", "hudPanel", "msgBox", "overPanel"}) EXPECT_FALSE(Visible(panel)) << panel;
    // 110 frames are about 1.83 s and 130 about 2.17 s, which brackets the two-second delay
    // without depending on the exact frame.
    Frames(110);
    EXPECT_FALSE(Visible("overPanel"));
    Frames(20);
    EXPECT_TRUE(Visible("overPanel"));
    EXPECT_FALSE(Visible("hudPanel"));
}

}  // namespace
