/*
 * Checks how the camera and the renderer map between world units, target pixels and a canvas 1080
 * units tall. The view keeps a height of ten units and widens with the target's aspect, which is
 * limited to the range 4:3 to 21:9; the rest of the target becomes bars. Conversions depend on the
 * current target, so the tests set one with Offscreen before they convert, while FitView works
 * from a size alone.
 */
#include "RenderFixture.h"

#include <cmath>

using engine::Camera;
using engine::Renderer;
using engine::Vec2;
using engine::Vec3;

namespace {

class CameraTest : public test::RenderTest {};

// Both widths follow from the aspect after the cut: 10 and 1080 times it. For 3000 x 1000 that is
// 21/9, giving 23.3333 and 2520.
struct Target {
    int w, h;
    float unitsWide;  // world units the view shows across (ten tall)
    float canvasWide; // canvas units across (1080 tall)
};

// Landscape targets, the ones letterboxed beyond 21:9 or below 4:3 included.
const Target kTargets[] = {
    {1920, 1080, 17.7778f, 1920},  // 16:9
    {960, 540, 17.7778f, 1920},    // the default window
    {2000, 1000, 20, 2160},        // 2:1
    {3000, 1000, 23.3333f, 2520},  // 3:1, cut to 21:9
    {1000, 1000, 13.3333f, 1440},  // 1:1, cut to 4:3
    {1280, 1024, 13.3333f, 1440},  // 5:4, cut to 4:3
};

TEST_F(CameraTest, TheViewIsTenUnitsTallAndAsWideAsTheAspectAllows) {
    Camera* camera = MakeCamera({4, 4.5f});
    // One camera serves all the targets, so its view size has to follow the target that is current
    // when it is read. The width tolerances leave room for a view cut to whole pixels.
    for (const Target& t : kTargets) {
        SCOPED_TRACE(testing::Message() << t.w << " x " << t.h);
        ASSERT_TRUE(Offscreen(t.w, t.h));
        EXPECT_FLOAT_EQ(camera->viewSize().y, 10);
        EXPECT_NEAR(camera->viewSize().x, t.unitsWide, 0.02f);
        EXPECT_FLOAT_EQ(Renderer::Get().canvasSize().y, 1080);
        EXPECT_NEAR(Renderer::Get().canvasSize().x, t.canvasWide, 2);
    }
}

TEST_F(CameraTest, TheLetterboxCentresTheView) {
    struct Case {
        int w, h;
        engine::RectF view;
    };
    // At 3000 x 1000 the view is 1000 * 21/9 = 2333 wide and the 667 left over is split into bars
    // of 333. At 1000 x 1000 it is 1000 * 3/4 = 750 tall, with bars of 125 above and below.
    const Case cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},
        {3000, 1000, {333, 0, 2333, 1000}},
        {1000, 1000, {0, 125, 1000, 750}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const engine::RectF v = Renderer::FitView({static_cast<float>(c.w), static_cast<float>(c.h)});
        EXPECT_NEAR(v.x, c.view.x, 1);
        EXPECT_NEAR(v.y, c.view.y, 1);
        EXPECT_NEAR(v.w, c.view.w, 1);
        EXPECT_NEAR(v.h, c.view.h, 1);
    }
}

TEST_F(CameraTest, TheCameraPositionIsTheCentreOfTheCanvasAndTheViewEdgesAreItsEdges) {
    ASSERT_TRUE(Offscreen());
    Camera* camera = MakeCamera({4, 4.5f});
    const float halfWide = camera->viewSize().x / 2;
    struct Case {
        Vec3 world;
        Vec2 canvas;
    };
    // World y points up and canvas y down, so the view's top left, at y = 4.5 + 5, is canvas (0,
    // 0).
    const Case cases[] = {
        {{4, 4.5f, 0}, {960, 540}},
        {{4 - halfWide, 9.5f, 0}, {0, 0}},
        {{4 + halfWide, -0.5f, 0}, {1920, 1080}},
        {{5, 4.5f, 1}, {960 + 108, 540}},  // 108 pixels to the unit at 1080 tall; z does not matter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << ", " << c.world.y);
        const Vec2 canvas = camera->WorldToCanvas(c.world);
        EXPECT_NEAR(canvas.x, c.canvas.x, 0.01f);
        EXPECT_NEAR(canvas.y, c.canvas.y, 0.01f);
    }
}

TEST_F(CameraTest, WorldToScreenToCanvasAndBackComeRoundOnEveryTarget) {
    Camera* camera = MakeCamera({-3.25f, 4.5f});
    // Some points lie outside the view, such as x = 10.5, which is past the right edge even at
    // 21:9. They must still come back, so the conversions may not clamp to the view.
    const Vec3 points[] = {{-3.25f, 4.5f, 0}, {0, 0, 0}, {10.5f, 9.9f, 1}, {-12, -0.5f, -2}, {0.01f, 7.77f, 0}};
    for (const Target& t : kTargets) {
        ASSERT_TRUE(Offscreen(t.w, t.h));
        for (const Vec3& p : points) {
            SCOPED_TRACE(testing::Message() << t.w << " x " << t.h << " at " << p.x << ", " << p.y);
            // The screen point carries the depth, which is how z survives the way back; a canvas
            // point has none, so CanvasToWorld is given z.
            const Vec3 screen = camera->WorldToScreenPoint(p);
            const Vec3 back = camera->ScreenToWorldPoint(screen);
            EXPECT_NEAR(back.x, p.x, 1e-4f);
            EXPECT_NEAR(back.y, p.y, 1e-4f);
            EXPECT_FLOAT_EQ(back.z, p.z);

            const Vec2 canvas = camera->WorldToCanvas(p);
            const Vec2 viaScreen = Renderer::Get().ScreenToCanvas({screen.x, screen.y});
            EXPECT_NEAR(canvas.x, viaScreen.x, 1e-3f);
            EXPECT_NEAR(canvas.y, viaScreen.y, 1e-3f);
            const Vec3 fromCanvas = camera->CanvasToWorld(canvas, p.z);
            EXPECT_NEAR(fromCanvas.x, p.x, 1e-4f);
            EXPECT_NEAR(fromCanvas.y, p.y, 1e-4f);

            const Vec2 screenAgain = Renderer::Get().CanvasToScreen(canvas);
            EXPECT_NEAR(screenAgain.x, screen.x, 1e-3f);
            EXPECT_NEAR(screenAgain.y, screen.y, 1e-3f);
        }
    }
}

TEST_F(CameraTest, ATargetPointInTheBarsMapsOutsideTheCanvas) {
    ASSERT_TRUE(Offscreen(3000, 1000));
    // The left bar is 333 pixels wide, so pixel 100 lies 233 left of the view. At 1.08 canvas
    // units to the pixel that is about -252, not a value clamped to 0.
    const Vec2 inBar = Renderer::Get().ScreenToCanvas(Renderer::Get().TargetToScreen({100, 500}));
    EXPECT_LT(inBar.x, 0);
    const Vec2 middle = Renderer::Get().ScreenToCanvas(Renderer::Get().TargetToScreen({1500, 500}));
    EXPECT_NEAR(middle.x, Renderer::Get().canvasSize().x / 2, 1);
    EXPECT_NEAR(middle.y, 540, 1);
}

TEST_F(CameraTest, TheMainCameraIsTheChosenOneWhileItIsEnabled) {
    Camera* first = MakeCamera({0, 0});
    Camera* second = MakeCamera({5, 5});
    EXPECT_EQ(Camera::main(), first);
    Camera::SetMain(second);
    EXPECT_EQ(Camera::main(), second);
    // The choice still stands, but a disabled camera is passed over and the other enabled one
    // takes its place.
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    // The choice is set through a static call and not held by the fixture, so it is cleared here.
    Camera::SetMain(nullptr);
}

}  // namespace
