// The camera's vertical band and the background pictures' phases.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/BgImgPanel.h"
#include "game/MainCameraController.h"

#include <gtest/gtest.h>

namespace {

using Pelto::BgImgPanel;
using Pelto::MainCameraController;
constexpr float kDt = 1.0f / 60.0f;

// Loads an empty scene, so a test's world holds only the objects it creates. Time is reset along
// with the world, so no test inherits the clock of another.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Reset();
        engine::Time::Reset();
        engine::World::Get().RegisterScene(0, "View", [](engine::Scene&) {});
        engine::World::Get().LoadSceneNow(0);
    }
    void TearDown() override { engine::World::Get().Reset(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(kDt);
    }
};

TEST_F(ViewTest, TheCameraMovesWithinItsBandAndMayEndOneStepBeyondALimit) {
    struct Case {
        float from;
        MainCameraController::EState state;
        float after;  // y after 10 frames
    };
    // The limit is compared before a step and the step is not shortened. From 5.49 the camera goes
    // to 5.54 and stops. From 3.71 it goes to 3.66, while a start exactly on 5.5 or 3.7 does not
    // move. From 4.5 ten steps give 5.0, inside the band.
    const float step = 3.0f * kDt;
    const Case cases[] = {
        {5.49f, MainCameraController::EState::Up, 5.49f + step},  // one step past 5.5, then it stops
        {5.5f, MainCameraController::EState::Up, 5.5f},
        {3.7f, MainCameraController::EState::Down, 3.7f},
        {3.71f, MainCameraController::EState::Down, 3.71f - step},
        {4.5f, MainCameraController::EState::Up, 4.5f + 10 * step},
        {4.5f, MainCameraController::EState::None, 4.5f},
    };
    for (const Case& c : cases) {
        engine::SceneObject* cam = engine::World::Get().CreateObject("cam");
        cam->transform().SetPosition({0, c.from, -10});
        auto* controller = cam->AddComponent<MainCameraController>();
        controller->ChangeState(c.state);
        Frames(10);
        EXPECT_NEAR(cam->transform().position().y, c.after, 1e-4f) << c.from;
        // Removed before the next case, with a frame to complete it, because the first controller
        // to wake holds the static instance.
        engine::World::Get().Destroy(cam);
        Frames(1);
    }
}

TEST_F(ViewTest, TheFirstControllerToWakeIsTheInstance) {
    auto* first = engine::World::Get().CreateObject("a")->AddComponent<MainCameraController>();
    engine::World::Get().CreateObject("b")->AddComponent<MainCameraController>();
    // No frame has run, so the instance is already claimed while the component is being added, and
    // the later one leaves it alone.
    EXPECT_EQ(MainCameraController::Instance.Get(), first);
}

class BackgroundTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        engine::SceneObject* panelObj = engine::World::Get().CreateObject("bg");
        // Scales the panel like a canvas: 1080 local units span 10 world units, so one world unit
        // is 108 local ones.
        panelObj->transform().SetLocalScale({10.0f / 1080.0f, 10.0f / 1080.0f, 1});
        start = engine::World::Get().CreateObject("StartImg", panelObj);
        end = engine::World::Get().CreateObject("EndImg", panelObj);
        end->transform().SetLocalPosition({0, -600, 0});
        // Begins hidden below the view, so a test can tell that the panel itself has shown it.
        end->SetActive(false);
        panel = panelObj->AddComponent<BgImgPanel>();
        panel->StartImg = &start->transform();
        panel->EndImg = &end->transform();
    }
    engine::SceneObject* start = nullptr;
    engine::SceneObject* end = nullptr;
    BgImgPanel* panel = nullptr;
};

TEST_F(BackgroundTest, PassShowsTheEndPictureOnceAndStartShowsTheStartPictureAgain) {
    panel->ChangeState(BgImgPanel::EState::Pass);
    EXPECT_FALSE(start->activeSelf());
    EXPECT_TRUE(end->activeSelf());
    // Hidden by hand to make a repeated entry visible: if the second Pass did its work again, the
    // picture would come back.
    end->SetActive(false);
    panel->ChangeState(BgImgPanel::EState::Pass);  // the same state: nothing at all
    EXPECT_FALSE(end->activeSelf());
    panel->ChangeState(BgImgPanel::EState::Start);
    EXPECT_TRUE(start->activeSelf());
    EXPECT_FALSE(end->activeSelf());
    // Leaves the pictures as they are, so None is no way to hide the background.
    panel->ChangeState(BgImgPanel::EState::None);
    EXPECT_TRUE(start->activeSelf());
}

TEST_F(BackgroundTest, TheStartPictureSinksToItsLimitAndTheEndPictureRisesAtHalfTheSpeed) {
    const float canvasPerWorld = 108.0f;
    panel->ChangeState(BgImgPanel::EState::Start);
    Frames(10);
    // The speed is in world units but the position is local: 3 / 60 × 108 = 5.4 per frame, so ten
    // frames give -54.
    EXPECT_NEAR(start->transform().localPosition().y, -10 * 3.0f * kDt * canvasPerWorld, 1e-2f);
    Frames(120);
    const float sunk = start->transform().localPosition().y;
    // As with the camera, the last step may overshoot. 68 frames reach -367.2 and the 69th -372.6,
    // where it rests. The 130 frames run here are well beyond that.
    EXPECT_LE(sunk, -370.0f);
    EXPECT_GT(sunk, -370.0f - 3.0f * kDt * canvasPerWorld - 1e-2f);

    panel->ChangeState(BgImgPanel::EState::Pass);
    Frames(10);
    // Half the speed gives 2.7 per frame, so ten frames lift it from -600 to -573.
    EXPECT_NEAR(end->transform().localPosition().y, -600 + 10 * 1.5f * kDt * canvasPerWorld, 1e-2f);
    EXPECT_FLOAT_EQ(start->transform().localPosition().y, sunk);  // no longer moved
}

}  // namespace
