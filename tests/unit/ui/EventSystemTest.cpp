/*
 * Feeds pointer, key and text input to the event system and checks which control reacts, in what
 * order, and when a click results. Most tests share two buttons set well apart, whose listeners
 * append to one string. The target of a press depends on sibling order, canvas sorting order and
 * whether an object takes the pointer at all, and the tests change these between taps. The input
 * field test passes keys and text straight to Process, where typing counts only while the field
 * has focus.
 */
#include "UIFixture.h"

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIFactory.h"

using engine::PointerEvent;
using engine::PointerEventData;
using engine::Vec2;
using K = engine::PointerEvent::Kind;

namespace {

// Press feedback as the game writes it: every pointer event it receives, by name.
class PointerJournal : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerEnterHandler {
public:
    // The journal writes through a pointer it does not own, so the string must live as long as
    // events can still reach the component.
    explicit PointerJournal(std::string* out) : _out(out) {}
    void OnPointerDown(const PointerEventData&) override { *_out += "down "; }
    void OnPointerUp(const PointerEventData&) override { *_out += "up "; }
    void OnPointerExit(const PointerEventData&) override { *_out += "exit "; }
    void OnPointerEnter(const PointerEventData&) override { *_out += "enter "; }

private:
    std::string* _out;
};

class EventSystemTest : public test::UIFixture {
protected:
    // Puts the two buttons 400 units left and right of the canvas centre. Each is 300 wide, which
    // leaves 500 units between them, so a point on one is never on the other. Call it before using
    // button, other or root_, which are null until then.
    void BuildButtons() {
        Build([&](engine::Scene&, engine::SceneObject& root) {
            root_ = &root;
            button = &engine::CreateButton(root, "callButton", "Call", {300, 120});
            engine::PlaceAt(engine::RectOf(*button), {0.5f, 0.5f}, {-400, 0}, {300, 120});
            other = &engine::CreateButton(root, "uncallButton", "Drop", {300, 120});
            engine::PlaceAt(engine::RectOf(*other), {0.5f, 0.5f}, {400, 0}, {300, 120});
        });
        button->onClick.AddListener([&] { clicks += "call "; });
        other->onClick.AddListener([&] { clicks += "drop "; });
    }
    Vec2 CentreOf(const engine::Component& c) { return engine::RectOf(c).canvasCentre(); }

    engine::SceneObject* root_ = nullptr;
    engine::Button* button = nullptr;
    engine::Button* other = nullptr;
    std::string clicks;
};

TEST_F(EventSystemTest, ATapOnAButtonClicksItOnTheRelease) {
    BuildButtons();
    Pointer(K::Down, CentreOf(*button));
    EXPECT_EQ(clicks, "");
    EXPECT_EQ(button->state(), engine::Selectable::State::Pressed);
    Pointer(K::Up, CentreOf(*button));
    EXPECT_EQ(clicks, "call ");
    EXPECT_EQ(button->state(), engine::Selectable::State::Normal);  // the finger left with its release
}

TEST_F(EventSystemTest, ACoveredButtonGetsNoTap) {
    BuildButtons();
    // A panel over the whole canvas, drawn after the buttons, takes the tap.
    engine::Image& cover = engine::CreatePanel(*root_, "msgBox", {0, 0, 0, 100});
    Tap(CentreOf(*button));
    EXPECT_EQ(clicks, "");
    // HitTest names the topmost object that takes the pointer, here the panel and not the button
    // under it.
    EXPECT_EQ(engine::EventSystem::Get().HitTest(CentreOf(*button)), "msgBox");

    // Sent to the back, it covers nothing.
    cover.transform().SetAsFirstSibling();
    Tap(CentreOf(*button));
    EXPECT_EQ(clicks, "call ");

    // A cover that does not take the pointer does not cover.
    cover.transform().SetAsLastSibling();
    cover.SetRaycastTarget(false);
    Tap(CentreOf(*other));
    // The string was not cleared, so the earlier "call " is still in front.
    EXPECT_EQ(clicks, "call drop ");
}

TEST_F(EventSystemTest, InactiveOrHiddenControlsGetNothing) {
    BuildButtons();
    // Three switches are tried in this test: the object's active flag, the component's enabled
    // flag and, further down, whether the canvas is drawn.
    button->sceneObject().SetActive(false);
    Tap(CentreOf(*button));
    other->SetEnabled(false);  // the control itself switched off: its image still covers
    Tap(CentreOf(*other));
    EXPECT_EQ(clicks, "");

    button->sceneObject().SetActive(true);
    // The button is active again by now, so only the undrawn canvas can be what stops this tap.
    canvas->SetDrawn(false);
    Tap(CentreOf(*button));
    EXPECT_EQ(clicks, "");
    canvas->SetDrawn(true);
    Tap(CentreOf(*button));
    EXPECT_EQ(clicks, "call ");
}

TEST_F(EventSystemTest, ACanvasWithAHigherSortingOrderLiesAbove) {
    BuildButtons();
    engine::Canvas& top = engine::CreateCanvas(*engine::World::Get().activeScene(), "Popup", 5);
    engine::CreatePanel(top.sceneObject(), "showMsg", {0, 0, 0, 80});
    Tap(CentreOf(*button));
    EXPECT_EQ(clicks, "");
    // Order 5 put the popup above the fixture's canvas; -1 puts it below, and the same tap then
    // reaches the button.
    top.SetSortingOrder(-1);
    Tap(CentreOf(*button));
    EXPECT_EQ(clicks, "call ");
}

TEST_F(EventSystemTest, PointerEventsArriveInTheOrderOfAFingerAndOfTheMouse) {
    BuildButtons();
    std::string seen;
    button->sceneObject().AddComponent<PointerJournal>(&seen);
    const Vec2 on = CentreOf(*button);
    const Vec2 off = CentreOf(*other);

    struct Step {
        K kind;
        Vec2 at;
    };
    struct Case {
        const char* what;
        // 0 stands for the mouse and 1 for a finger, as the case names show.
        int pointer;
        std::vector<Step> steps;
        const char* expected;
        const char* expectedClicks;
    };
    // A finger has no hover, so its enter comes with the press and its exit with the release,
    // while the mouse enters and leaves by moving. The release goes to the object that was
    // pressed, even when the pointer has left it: hence "exit up" after dragging off, and no "up"
    // on this button when the press began on the other. A click needs press and release on the
    // same button.
    const Case cases[] = {
        {"finger tap", 1, {{K::Down, on}, {K::Up, on}}, "enter down up exit ", "call "},
        {"finger dragged off before the release", 1, {{K::Down, on}, {K::Move, off}, {K::Up, off}},
         "enter down exit up ", ""},
        {"mouse over, click, away", 0, {{K::Move, on}, {K::Down, on}, {K::Up, on}, {K::Move, off}},
         "enter down up exit ", "call "},
        {"mouse pressed elsewhere and released on it", 0, {{K::Down, off}, {K::Move, on}, {K::Up, on}, {K::Move, off}},
         "enter exit ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        clicks.clear();
        for (const Step& s : c.steps) Pointer(s.kind, s.at, c.pointer);
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(clicks, c.expectedClicks);
        // Clears the pointer state, so that no press or hover from one case carries over into the
        // next.
        engine::EventSystem::Get().Reset();
    }
}

TEST_F(EventSystemTest, PressFeedbackComesBackAfterDraggingOffAndReleasing) {
    BuildButtons();
    // What the game's press feedback does with the events it receives.
    struct Shrink : engine::Component, engine::IPointerDownHandler, engine::IPointerUpHandler {
        void OnPointerDown(const PointerEventData&) override { transform().SetLocalScale({0.9f, 0.9f, 1}); }
        // The scale comes back only because the release is delivered to the pressed object
        // wherever the pointer is by then. Sent to whatever lies under the pointer, it would leave
        // the button shrunk.
        void OnPointerUp(const PointerEventData&) override { transform().SetLocalScale({1, 1, 1}); }
    };
    button->sceneObject().AddComponent<Shrink>();
    Pointer(K::Down, CentreOf(*button));
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 0.9f);
    // The point is in the canvas corner, far from both buttons, so the release makes no click.
    Pointer(K::Move, {10, 10});
    Pointer(K::Up, {10, 10});
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1);
    EXPECT_EQ(clicks, "");
}

TEST_F(EventSystemTest, AnInputFieldTakesTypingWhileFocused) {
    engine::InputField* field = nullptr;
    Build([&](engine::Scene&, engine::SceneObject& root) {
        field = &engine::CreateInputField(root, "levelInput", "Level");
        engine::PlaceAt(engine::RectOf(*field), {0.5f, 0.5f}, {0, 300}, {360, 90});
        // With integer content the field refuses the letters typed further down.
        field->SetContentType(engine::InputField::ContentType::IntegerNumber);
        field->SetText("1");
    });
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
    auto& events = engine::EventSystem::Get();

    events.Process({}, {}, {"5"});  // not focused: nothing
    EXPECT_EQ(field->text(), "1");

    Tap(CentreOf(*field));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(engine::Input::textInputWanted());
    // Typed after gaining focus, "1" replaces the old "1" instead of following it, "2" is
    // appended, and the other two strings are dropped, which leaves "12".
    events.Process({}, {}, {"1", "2", "x", "\xE9\x87\x91"});  // the first typing replaces the text; letters refused
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(field->textComponent()->text(), "12");
    events.Process({}, {{"Backspace", true}}, {});
    // Backspace cut "12" to "1", and typing now appends, since the replacing applies only to the
    // first typing after focus.
    events.Process({}, {}, {"7"});
    EXPECT_EQ(field->text(), "17");
    EXPECT_FALSE(field->placeholder()->enabled());
    events.Process({}, {{"Return", true}}, {});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"17"});

    // A press anywhere else ends the edit as well.
    Tap(CentreOf(*field));
    // Near the lower left corner, away from the field.
    Tap({10, 1070});
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(engine::Input::textInputWanted());
    // The second edit ended without a change of text and was still reported, so a listener must
    // not take the event for a new value.
    EXPECT_EQ(ended.size(), 2u);

    // The script's typing focuses by name.
    EXPECT_TRUE(events.Type("levelInput", "7"));
    // Typing by name also replaces the whole text: "17" becomes "7", not "177".
    EXPECT_EQ(field->text(), "7");
    EXPECT_FALSE(events.Type("noSuchField", "7"));
    field->DeactivateInputField();
    EXPECT_EQ(ended.back(), "7");
}

}  // namespace
