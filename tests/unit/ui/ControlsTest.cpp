/*
 * Checks how toggles, buttons and sliders change state and when they tell their listeners. Each
 * test builds its controls through the fixture, attaches listeners that record into local
 * variables, then changes the controls by direct calls or by taps at canvas positions. The
 * recorded sequence is compared whole, so a notification too many fails as surely as a missing
 * one.
 */
#include "UIFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/UIFactory.h"

namespace {

class ControlsTest : public test::UIFixture {};

TEST_F(ControlsTest, AToggleRunsItsHandlersOnlyWhenItsValueChanges) {
    engine::Toggle* toggle = nullptr;
    Build([&](engine::Scene&, engine::SceneObject& root) { toggle = &engine::CreateToggle(root, "soundToggle", "Sound", true); });
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

    toggle->SetIsOn(true);  // already on
    EXPECT_TRUE(seen.empty());
    toggle->SetIsOn(false);
    toggle->SetIsOn(false);
    toggle->SetIsOnWithoutNotify(true);
    toggle->SetIsOn(true);
    // Of the five calls one notifies: the first SetIsOn(false). The second repeats the value,
    // SetIsOnWithoutNotify turns the toggle on silently, and the last SetIsOn(true) then finds it
    // already on.
    EXPECT_EQ(seen, std::vector<bool>{false});

    // A tap flips it; the check mark follows the value.
    Tap(engine::RectOf(*toggle).canvasCentre());
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    EXPECT_FALSE(toggle->graphic()->enabled());
}

TEST_F(ControlsTest, RemoveAllListenersTakesEveryRunTimeHandlerAndLeavesTheSetUpOnes) {
    engine::Button* yes = nullptr;
    std::string ran;
    Build([&](engine::Scene&, engine::SceneObject& root) {
        yes = &engine::CreateButton(root, "yesButton", "Yes");
        yes->onClick.AddPersistentListener([&] { ran += "scene "; });
    });
    yes->onClick.AddListener([&] { ran += "first "; });
    // AddListener returns a handle, and RemoveListener needs it to take out this one handler and
    // leave its neighbours in order.
    const auto second = yes->onClick.AddListener([&] { ran += "second "; });
    yes->onClick.AddListener([&] { ran += "third "; });
    yes->onClick.RemoveListener(second);
    yes->Press();
    EXPECT_EQ(ran, "scene first third ");

    yes->onClick.RemoveAllListeners();
    EXPECT_EQ(yes->onClick.listenerCount(), 0);
    EXPECT_EQ(yes->onClick.persistentCount(), 1);
    ran.clear();
    yes->Press();
    EXPECT_EQ(ran, "scene ");

    // A handler that clears the run-time ones while the click runs (a box hiding itself on yes).
    yes->onClick.AddListener([&] {
        ran += "hide ";
        // Removes the handler that is running at this moment as well as the one still waiting
        // behind it.
        yes->onClick.RemoveAllListeners();
    });
    yes->onClick.AddListener([&] { ran += "late "; });
    ran.clear();
    yes->Press();
    // "late" was registered when the press began and still must not run, so a press that simply
    // walked a copy of the list would fail here.
    EXPECT_EQ(ran, "scene hide ");
    ran.clear();
    yes->Press();
    EXPECT_EQ(ran, "scene ");
}

TEST_F(ControlsTest, AButtonThatIsNotInteractableIgnoresTheTapButStillCoversWhatLiesUnder) {
    engine::Button* under = nullptr;
    engine::Button* over = nullptr;
    Build([&](engine::Scene&, engine::SceneObject& root) {
        under = &engine::CreateButton(root, "under", "Under");
        // Created second at the same default place, so it lies above the first button.
        over = &engine::CreateButton(root, "over", "Over");
    });
    int underClicks = 0, overClicks = 0;
    under->onClick.AddListener([&] { ++underClicks; });
    over->onClick.AddListener([&] { ++overClicks; });
    over->SetInteractable(false);
    EXPECT_EQ(over->state(), engine::Selectable::State::Disabled);
    Tap(engine::RectOf(*over).canvasCentre());
    EXPECT_EQ(overClicks, 0);
    // The disabled button swallows the tap; it does not fall through to the enabled one below.
    EXPECT_EQ(underClicks, 0);
    over->SetInteractable(true);
    Tap(engine::RectOf(*over).canvasCentre());
    EXPECT_EQ(overClicks, 1);
}

TEST_F(ControlsTest, ASliderKeepsItsValueInRangeAndStretchesItsFill) {
    engine::Slider* slider = nullptr;
    Build([&](engine::Scene&, engine::SceneObject& root) { slider = &engine::CreateSlider(root, "gameSlider", {600, 40}); });
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider->SetValue(0.25f);
    // A quarter of the 600 unit bar is 150.
    EXPECT_FLOAT_EQ(slider->fillRect()->rect().width, 150);
    slider->SetValue(3);
    EXPECT_EQ(slider->value(), 1);
    slider->SetValue(1);
    slider->SetValue(-1);
    // Four calls give three notifications: 3 is clamped to 1, the following SetValue(1) changes
    // nothing, and -1 is clamped to 0.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1, 0}));
    EXPECT_FLOAT_EQ(slider->fillRect()->rect().width, 0);

    // Pressing along the bar sets the value there.
    const engine::Vec2 centre = engine::RectOf(*slider).canvasCentre();
    // The bar reaches 300 units either side of its centre, so 150 to the right is (300 + 150) /
    // 600 = 0.75.
    Tap({centre.x + 150, centre.y});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4);
}

}  // namespace
