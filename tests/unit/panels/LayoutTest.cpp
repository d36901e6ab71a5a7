// The panels fit every screen from 4:3 to 21:9: each control the player needs lies on the screen
// and is not covered by another.
#include "PanelsFixture.h"

#include <vector>

namespace {

using test::PanelsTest;

// The parameter is the screen's aspect, width over height.
class LayoutTest : public PanelsTest, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        // The fixture's view source reads canvasSize at each call, so changing it after the base
        // SetUp still takes effect, and it is in place before a test loads the scene.
        canvasSize = {1080 * GetParam(), 1080};
    }
    // A control passes when its centre lies strictly inside the canvas and a hit test there gives
    // back its own name. Just the centre is tried, so an overlap at the edges is not noticed. The
    // ASSERT leaves this helper on the first hidden control, but the calling test goes on.
    void ExpectFree(const std::vector<const char*>& controls) {
        for (const char* name : controls) {
            const engine::Automation::Located at = Where(name);
            ASSERT_TRUE(at.visible) << name;
            EXPECT_GT(at.centre.x, 0) << name;
            EXPECT_LT(at.centre.x, canvasSize.x) << name;
            EXPECT_GT(at.centre.y, 0) << name;
            EXPECT_LT(at.centre.y, canvasSize.y) << name;
            EXPECT_EQ(engine::EventSystem::Get().HitTest(at.centre), name) << name << " at aspect " << GetParam();
        }
    }
};

TEST_P(LayoutTest, TheTitleWithTheGuideOverIt) {
    Pelto::PanelOptions options;
    options.debug = true;
    Load(options);
    // The record is left as a new player's, so the guide is up. The title's controls still have to
    // be hit, which means the guide may not swallow presses outside its own buttons.
    ExpectFree({"startClick", "shopButton", "quitButton", "soundToggle", "shakeToggle", "clickPlay", "guideNext",
                "levelInput", "SaveStart", "ClearData"});
    Tap("guideNext");  // the last page: its close is the one big button
    ExpectFree({"startClick", "clickPlay"});
}

TEST_P(LayoutTest, TheHudInPlayWithTheGuideStillUp) {
    Pelto::PanelOptions options;
    options.debug = true;
    Load(options);
    ui->SwitchStartPanel(false);
    ui->SwitchHUDPanel(true);
    Frame();
    ExpectFree({"callButton", "uncallButton", "castButton", "pauseButton", "clickPlay"});
    // the counters stay clear of the level bar
    for (const char* text : {"scoreText", "scoreLabel", "goldText"}) {
        const engine::Vec2 at = Where(text).centre;
        // Where a counter stands, nothing may take the pointer. A level bar or a button spreading
        // over it would be returned here.
        EXPECT_EQ(engine::EventSystem::Get().Raycast(at), nullptr) << text;
    }
}

TEST_P(LayoutTest, TheShopAndItsRows) {
    // The table is written before Load so that the scene finds it. Rows are named by their ID,
    // which is why "1" to "8" can be looked up like other controls.
    ShopTable("1,A,Free,0\n2,B,Gold,5\n3,C,Video,0\n4,D,Gold,9\n5,E,Free,0\n6,F,Free,0\n7,G,Free,0\n8,H,Free,0\n");
    Load();
    Tap("shopButton");
    Frame();
    ExpectFree({"backButton", "1", "2", "3", "4", "5", "6", "7", "8"});
}

TEST_P(LayoutTest, TheResultTheOfferAndTheBox) {
    Load();
    ui->SwitchOverPanel(true);
    ExpectFree({"continueButton"});
    ui->SwitchOverPanel(false);
    ui->SwitchDoublePanel(true);
    ExpectFree({"DoubleButton", "cancelButton"});
    ui->SwitchDoublePanel(false);
    ui->m_pausePanel->SetActive(true);
    ExpectFree({"resumeButton", "pauseSoundToggle", "homeButton"});
    // The pause panel is still active here, so the box's buttons must win the hit test over it.
    ui->ShowMsgBox("?");
    ExpectFree({"yesButton", "noButton"});
}

// With the height fixed at 1080, these give canvases about 1440, 1920 and 2520 wide.
INSTANTIATE_TEST_SUITE_P(Aspects, LayoutTest, ::testing::Values(4.0f / 3.0f, 16.0f / 9.0f, 21.0f / 9.0f));

}  // namespace
