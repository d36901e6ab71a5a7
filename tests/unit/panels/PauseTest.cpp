// The pause panel: the window losing the focus pauses a run under way (and nothing else), the game
// clock stands still while it is up, and its going away in any way gives the clock back.
#include "PanelsFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "ui/PausePanel.h"

namespace {

using test::PanelsTest;

class PauseTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        Record().SetIsNewer(false);
        Record().Save();
        Load();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        PanelsTest::TearDown();
    }
};

TEST_F(PauseTest, LosingTheFocusOnTheTitlePausesNothing) {
    engine::Input::PushFocusLost();
    Frames(2);
    EXPECT_FALSE(Visible("pausePanel"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// A finished run has its own answers (the offer's "no thanks", the result's continue): neither the
// focus, nor the HUD's pause, nor back opens the pause panel over it, whose home would leave it.
TEST_F(PauseTest, AFinishedRunIsNeverPaused) {
    Pelto::GameMgr::Instance()->EnterState(Pelto::GameMgr::EState::Pass);
    Frames(2);
    engine::Input::PushFocusLost();
    Frame();
    EXPECT_FALSE(Visible("pausePanel"));
    Tap("pauseButton");
    EXPECT_FALSE(Visible("pausePanel"));
    Key("Escape");
    Frame();
    EXPECT_FALSE(Visible("pausePanel"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(PauseTest, LosingTheFocusDuringARunPausesItAtTheNextFrame) {
    Pelto::GameMgr::Instance()->EnterState(Pelto::GameMgr::EState::Playing);  // the HUD is up
    Frames(2);
    ASSERT_FALSE(Visible("pausePanel"));
    engine::Input::PushFocusLost();
    Frame();
    EXPECT_TRUE(Visible("pausePanel"));
    EXPECT_TRUE(Pelto::PausePanel::IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const float before = engine::Time::time();
    Frames(30);
    EXPECT_EQ(engine::Time::time(), before);

    Tap("resumeButton");
    EXPECT_FALSE(Visible("pausePanel"));
    EXPECT_FALSE(Pelto::PausePanel::IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(PauseTest, KeysDoNotReachThePlayButtonsWhilePaused) {
    Pelto::GameMgr::Instance()->EnterState(Pelto::GameMgr::EState::Playing);
    Find("UICanvas/hudPanel/skill")->SetActive(true);
    Frame();
    int calls = 0;
    Get<engine::Button>("UICanvas/hudPanel/skill/callButton")->onClick.AddListener([&] { ++calls; });
    Key("Space");
    ASSERT_EQ(calls, 1);  // a key presses the call button while the run goes on
    ui->ShowPausePanel();
    Frame();
    ASSERT_TRUE(Visible("pausePanel"));
    Key("Space");
    EXPECT_EQ(calls, 1);
    // back resumes
    Key("Escape");
    EXPECT_FALSE(Visible("pausePanel"));
}

TEST_F(PauseTest, APanelTakenAwayWhilePausedGivesTheClockBack) {
    Pelto::GameMgr::Instance()->EnterState(Pelto::GameMgr::EState::Playing);
    Frame();
    ui->ShowPausePanel();
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    engine::World::Get().Reset();  // the scene goes, as at a load
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Pelto::PausePanel::IsPaused());
}

}  // namespace
