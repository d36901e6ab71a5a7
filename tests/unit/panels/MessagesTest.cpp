// The message box, the toast, the press feedback of the controls and the back key.
#include "PanelsFixture.h"

#include "engine/ui/Button.h"
#include "ui/ButtonController.h"

namespace {

using test::PanelsTest;

class MessagesTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        // Marking the player as not new keeps the guide away, so these tests start on the bare
        // title.
        Record().SetIsNewer(false);
        Record().Save();
        Load();
    }
};

TEST_F(MessagesTest, ABoxWithoutAnActionClosesOnYesAndOnNo) {
    // The second round also shows that a box closed by Yes can be opened again.
    for (const char* answer : {"yesButton", "noButton"}) {
        ui->ShowMsgBox("Really?");
        ASSERT_TRUE(Visible("msgBox")) << answer;
        EXPECT_EQ(Dump()["msgBox"], "Really?");
        Tap(answer);
        EXPECT_FALSE(Visible("msgBox")) << answer;
        EXPECT_TRUE(Dump()["msgBox"].is_null());
    }
}

// Given an action, Yes runs it and leaves the box up, so closing is up to the action or to No.
// Without one, Yes closes the box itself.
TEST_F(MessagesTest, YesRunsTheActionAndStaysOpenNoClosesAndForgetsIt) {
    int first = 0, second = 0;
    ui->ShowMsgBox("First?", [&] { ++first; });
    Tap("yesButton");
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(Visible("msgBox"));
    Tap("noButton");
    EXPECT_FALSE(Visible("msgBox"));

    ui->ShowMsgBox("Second?", [&] { ++second; });
    Tap("yesButton");
    // Had the first action stayed attached after No, this Yes would have run both and first would
    // be 2.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(MessagesTest, TheBoxIsBroughtToTheFrontOfTheCanvas) {
    engine::SceneObject* root = Find("UICanvas");
    engine::SceneObject* box = Find("UICanvas/msgBox");
    ui->SwitchShopPanel(true);
    ui->ShowMsgBox("Over the shop");
    // The last sibling lies in front of the others, so the box has to move to the highest index
    // each time it might be behind a panel.
    EXPECT_EQ(box->GetSiblingIndex(), root->childCount() - 1);
    // The point belongs to the shop's back button, yet the box itself takes the hit. It therefore
    // shields the panels beneath it even away from its own buttons.
    EXPECT_EQ(engine::EventSystem::Get().HitTest(Where("backButton").centre), "msgBox");
}

TEST_F(MessagesTest, AStateChangeHidesTheBox) {
    ui->ShowMsgBox("Going?");
    Pelto::GameMgr::Instance()->EnterState(Pelto::GameMgr::EState::Pass);
    // No frame runs after EnterState, so the box has to be hidden within that call.
    EXPECT_FALSE(Visible("msgBox"));
}

TEST_F(MessagesTest, TheToastStaysUntilTheNextPressAnywhere) {
    ui->ShowMsg("Hello");
    // 120 frames are two seconds, enough to show that the toast does not time out within that
    // span.
    Frames(120);
    EXPECT_TRUE(Visible("showMsg"));
    EXPECT_EQ(Dump()["toast"], "Hello");
    engine::Input::PushPointer({engine::PointerEvent::Kind::Down, {100, 540}, 1});
    Frame();
    // The toast goes in the frame of the press, while the pointer is still down. The release that
    // follows must not bring it back.
    EXPECT_FALSE(Visible("showMsg"));
    EXPECT_TRUE(Dump()["toast"].is_null());
    engine::Input::PushPointer({engine::PointerEvent::Kind::Up, {100, 540}, 1});
    Frame();
    EXPECT_FALSE(Visible("showMsg"));
}

TEST_F(MessagesTest, AQuickClickWithinOneFrameClosesTheToast) {
    ui->ShowMsg("Not Enough Gold !");
    Frame();
    // A fast click: the press and the release arrive in the same frame, so nothing is ever held.
    engine::Input::PushPointer({engine::PointerEvent::Kind::Down, {100, 540}, 1});
    engine::Input::PushPointer({engine::PointerEvent::Kind::Up, {100, 540}, 1});
    Frame();
    EXPECT_FALSE(Visible("showMsg"));
    EXPECT_TRUE(Dump()["toast"].is_null());
}

TEST_F(MessagesTest, AKeyHeldAlsoClosesTheToast) {
    ui->ShowMsg("Hello");
    Frame();
    // Key holds the key down for one whole frame before releasing it, so the keyboard counts as a
    // press anywhere too.
    Key("A");
    EXPECT_FALSE(Visible("showMsg"));
}

TEST_F(MessagesTest, AHeldControlShrinksAndComesBackAlsoWhenDraggedOff) {
    engine::SceneObject* shop = Find("UICanvas/startPanel/shopButton");
    ASSERT_NE(shop->GetComponent<Pelto::ButtonController>(), nullptr);
    // The scale is noted before the press because the shrink is relative to it: a control at 1.0
    // goes to 0.9, one at 2.0 to 1.8.
    const engine::Vec3 own = shop->transform().localScale();
    const engine::Vec2 at = Where("shopButton").centre;
    engine::Input::PushPointer({engine::PointerEvent::Kind::Down, at, 1});
    Frame();
    EXPECT_FLOAT_EQ(shop->transform().localScale().x, own.x * 0.9f);
    EXPECT_FLOAT_EQ(shop->transform().localScale().y, own.y * 0.9f);
    // The pointer moves to the middle of the 1920 by 1080 canvas, off the button, and is released
    // there. The button must regain its scale although the release does not happen over it.
    engine::Input::PushPointer({engine::PointerEvent::Kind::Move, {960, 540}, 1});
    Frame();
    engine::Input::PushPointer({engine::PointerEvent::Kind::Up, {960, 540}, 1});
    Frame();
    EXPECT_EQ(shop->transform().localScale(), own);
    EXPECT_FALSE(Visible("shopPanel"));  // released elsewhere: no click
}

TEST_F(MessagesTest, EveryButtonOfTheCanvasGivesPressFeedback) {
    std::vector<engine::Button*> buttons;
    Find("UICanvas")->GetComponentsInChildren(buttons, true);
    // An empty list would let the loop below pass without checking a single button.
    ASSERT_FALSE(buttons.empty());
    for (engine::Button* b : buttons) {
        EXPECT_NE(b->sceneObject().GetComponent<Pelto::ButtonController>(), nullptr) << b->sceneObject().name();
    }
}

// Escape answers whatever is in front, one layer for each press. Key runs two frames, so the shop
// still being visible after the first press shows that a single press does not close both layers.
// With neither left, the third press asks to quit.
TEST_F(MessagesTest, BackPressesNoThenTheShopsBackThenAsksToQuit) {
    ui->SwitchShopPanel(true);
    Frame();
    ui->ShowMsgBox("Box");
    Key("Escape");
    EXPECT_FALSE(Visible("msgBox"));
    EXPECT_TRUE(Visible("shopPanel"));
    Key("Escape");
    EXPECT_FALSE(Visible("shopPanel"));
    Key("Escape");
    EXPECT_EQ(Dump()["msgBox"], "Are you sure to quit this AWESOME game?");
}

}  // namespace
