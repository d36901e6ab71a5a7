/*
 * Plays small text scripts against a canvas with two buttons and an input field, and checks what
 * the controls saw. A script is parsed, loaded into Automation and turned into input over
 * simulated frames, so the number of frames passed to Run decides how far a tap gets. The click
 * listeners append to one string, which shows both the order and the count of clicks. Other tests
 * ask the locator or the parser directly, without running frames.
 */
#include "UIFixture.h"

#include "engine/core/Log.h"
#include "engine/platform/Script.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIFactory.h"

using engine::Automation;
using engine::Vec2;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AutomationTest : public test::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        view.outputPixels = {1920, 1080};  // headless: the canvas itself
        Build([&](engine::Scene&, engine::SceneObject& root) {
            root_ = &root;
            engine::Image& panel = engine::CreatePanel(root, "startPanel", {20, 20, 60, 255});
            start = &engine::CreateButton(panel.sceneObject(), "startClick", "Play", {400, 140});
            // Anchored to the middle of the bottom edge and raised by 200, which puts the centre
            // at canvas point (960, 880). The tapxy script below aims at that point.
            engine::PlaceAt(engine::RectOf(*start), {0.5f, 0}, {0, 200}, {400, 140});
            quit = &engine::CreateButton(panel.sceneObject(), "quitButton", "Quit", {200, 100});
            engine::PlaceAt(engine::RectOf(*quit), {1, 1}, {-150, -100}, {200, 100});
            engine::CreateInputField(panel.sceneObject(), "levelInput", "Level");
        });
        start->onClick.AddListener([&] { clicks += "start "; });
        quit->onClick.AddListener([&] { clicks += "quit "; });
    }

    // Runs the script through frames as the app does: input before each frame, the frame, then clearing.
    void Run(const std::string& script, int frames) {
        engine::ScriptParse parsed = engine::ParseScript(script);
        // A failed ASSERT returns from Run only: the calling test goes on, with this script not
        // loaded.
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        Automation::Get().Load(std::move(parsed.commands));
        for (int i = 0; i < frames; ++i) {
            // BeforeFrame is given the clock plus one frame because the world has not run yet;
            // AfterFrame gets the clock as read once it has.
            const double frameTime = engine::Time::realtimeSinceStartup() + kFrame;
            Automation::Get().BeforeFrame(frameTime);
            engine::World::Get().Frame(kFrame);
            engine::Input::EndFrame();
            Automation::Get().AfterFrame(engine::Time::realtimeSinceStartup());
        }
    }

    engine::SceneObject* root_ = nullptr;
    engine::Button* start = nullptr;
    engine::Button* quit = nullptr;
    std::string clicks;
};

TEST_F(AutomationTest, TheLocatorFindsAUIObjectByNameAtTheCentreOfItsRectangle) {
    const Automation::Located at = engine::EventSystem::Get().Locate("startClick");
    EXPECT_TRUE(at.found);
    EXPECT_TRUE(at.visible);
    EXPECT_NEAR(at.centre.x, 960, 1e-2);
    EXPECT_NEAR(at.centre.y, 1080 - 200, 1e-2);  // 200 up from the bottom edge; canvas y runs down
    // Anchored to the top right corner with offset (-150, -100). The upward offset of -100 becomes
    // 100 down from the top in canvas y.
    const Automation::Located corner = engine::EventSystem::Get().Locate("quitButton");
    EXPECT_NEAR(corner.centre.x, 1920 - 150, 1e-2);
    EXPECT_NEAR(corner.centre.y, 100, 1e-2);

    EXPECT_FALSE(engine::EventSystem::Get().Locate("shopButton").found);
    quit->sceneObject().SetActive(false);
    // An inactive object is still found and only reported as not visible, which tells it apart
    // from a name that does not exist.
    const Automation::Located hidden = engine::EventSystem::Get().Locate("quitButton");
    EXPECT_TRUE(hidden.found);
    EXPECT_FALSE(hidden.visible);
}

TEST_F(AutomationTest, ATapByNamePressesInOneFrameAndReleasesInTheNext) {
    Run("0 tap startClick\n", 1);
    EXPECT_EQ(clicks, "");
    EXPECT_EQ(start->state(), engine::Selectable::State::Pressed);
    // Loading an empty script does not cancel the press under way: its release still comes in this
    // frame and makes the click.
    Run("", 1);
    EXPECT_EQ(clicks, "start ");
}

TEST_F(AutomationTest, AHiddenOrCoveredControlDoesNotReactAndTheLogSaysSo) {
    engine::ScopedLogCapture log;
    engine::Log::SetEchoToStderr(false);
    quit->sceneObject().SetActive(false);
    Run("0 tap quitButton\n", 3);
    EXPECT_EQ(clicks, "");
    // Three frames ran, but the refused tap is logged once and not once a frame.
    EXPECT_EQ(log.Count("hidden"), 1);

    quit->sceneObject().SetActive(true);
    // Created after startPanel under the same root, so it lies over both buttons.
    engine::CreatePanel(*root_, "msgBox", {0, 0, 0, 120});
    // The clock has already run three frames. After the reset, 12 frames of 1/60 s reach 0.2 s,
    // well past the 0.1 of the second command.
    engine::Time::Reset();
    Run("0 tap quitButton\n0.1 tapxy 960 880\n", 12);
    EXPECT_EQ(clicks, "");
    EXPECT_EQ(log.Count("covered by msgBox"), 1);
    // The checks above are EXPECTs, which do not leave the test on failure, so the echo is
    // switched back on even then.
    engine::Log::SetEchoToStderr(true);
}

TEST_F(AutomationTest, TypeFocusesTheFieldByNameAndTypes) {
    // One frame is enough: the field takes focus and receives both characters within it.
    Run("0 type levelInput 12\n", 1);
    const engine::SceneObject* o = engine::World::Get().Find("Canvas/startPanel/levelInput");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<engine::InputField>()->text(), "12");
}

TEST(ScriptParse, AKeyNameMayHoldASpaceAsSdlNamesSomeKeys) {
    const engine::ScriptParse parsed = engine::ParseScript("1 key Keypad Enter\n2 key  Space \n");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.commands.size(), 2u);
    // The name runs to the end of the line: the inner space is kept, while the spaces around
    // "Space" in the second command are dropped.
    EXPECT_EQ(parsed.commands[0].name, "Keypad Enter");
    EXPECT_EQ(parsed.commands[1].name, "Space");
    EXPECT_FALSE(engine::ParseScript("1 key\n").ok());
}

}  // namespace
