/*
 * Checks how anchors, pivot, anchored position and size delta become a placed rectangle, and how
 * that placement converts to and from canvas, screen and world points. Objects are made inside the
 * function given to Build, which has run by the time Build returns, so pointers captured there are
 * used after it. Most checks rest on the fixed view, where 108 canvas units make one world unit;
 * the main camera test swaps that view for a real camera. Local y runs up from the parent's pivot,
 * while canvas y runs down from the top left.
 */
#include "UIFixture.h"

#include "engine/render/Camera.h"
#include "engine/ui/UIFactory.h"

using engine::RectTransform;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Follows from the fixed view's 10 world units over 1080 canvas units of height; a view with
// another scale would need another number.
constexpr float kUnitsPerWorld = 108;  // canvas units per world unit with the fixed view

// One row of the placement table. left and bottom are measured from the parent's pivot at its
// middle, so a 1000 wide parent runs from -500 to 500 across.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    float left, bottom, width, height;  // expected, in the parent's space
};

class RectTransformTest : public test::UIFixture {
protected:
    // A 1000 × 500 parent centred on the canvas.
    RectTransform* MakeParent(SceneObject& root) {
        // Anchors and pivot stay at their defaults, which the expected numbers take to be the
        // middle.
        RectTransform& parent = engine::CreateUIObject(root, "Parent");
        parent.SetSizeDelta({1000, 500});
        return &parent;
    }
};

TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheRectangleInItsParent) {
    // With separate anchors, sizeDelta is added to the span between them: 1000 - 20 gives 980 for
    // the stretched row. The top bar hangs by its pivot, so its top is 250 - 10 = 240 and its
    // bottom 240 - 60 = 180. The lower left row starts at the corner (-500, -250) and moves by
    // (10, 20) to (-490, -230).
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, -50, -25, 100, 50},
        {"lower left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, -490, -230, 100, 50},
        {"upper right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, 390, 180, 100, 50},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, -490, -230, 980, 460},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, -500, 180, 1000, 60},
        {"pivot on the left edge", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {100, 50}, 0, -25, 100, 50},
        {"right half", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 0, -250, 500, 500},
    };
    // Filled in table order, so rects[i] belongs to cases[i] in the checking loop.
    std::vector<RectTransform*> rects;
    Build([&](engine::Scene&, SceneObject& root) {
        RectTransform* parent = MakeParent(root);
        for (const LayoutCase& c : cases) {
            RectTransform& r = engine::CreateUIObject(parent->sceneObject(), c.what);
            r.SetAnchors(c.anchorMin, c.anchorMax);
            r.SetPivot(c.pivot);
            r.SetSizeDelta(c.sizeDelta);
            r.SetAnchoredPosition(c.anchored);
            rects.push_back(&r);
        }
    });
    for (size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const RectTransform& r = *rects[i];
        const engine::UIRect own = r.rect();
        // rect() is relative to the object's own pivot, so the local position is added to get the
        // edge in the parent's space.
        EXPECT_NEAR(r.localPosition().x + own.x, cases[i].left, 1e-3);
        EXPECT_NEAR(r.localPosition().y + own.y, cases[i].bottom, 1e-3);
        EXPECT_NEAR(own.width, cases[i].width, 1e-3);
        EXPECT_NEAR(own.height, cases[i].height, 1e-3);
        // Layout must hand back the anchored position exactly as it was set, hence no tolerance.
        EXPECT_EQ(r.anchoredPosition(), cases[i].anchored);
    }
}

TEST_F(RectTransformTest, ResizingAParentLaysOutItsStretchedChildrenAtOnce) {
    RectTransform* parent = nullptr;
    RectTransform* child = nullptr;
    Build([&](engine::Scene&, SceneObject& root) {
        parent = MakeParent(root);
        child = &engine::CreateUIObject(parent->sceneObject(), "Bar");
        child->SetAnchors({0, 1}, {1, 1});
        child->SetPivot({0.5f, 1});
        child->SetSizeDelta({0, 60});
    });
    // Growing the height by 50 moves the top edge from 250 to 275. No canvas update is called
    // before the checks, so the setter itself has to lay out the child.
    parent->SetSizeDelta({1000, 550});
    EXPECT_FLOAT_EQ(child->rect().width, 1000);
    EXPECT_FLOAT_EQ(child->localPosition().y, 275);  // still along the top edge

    const Vec2 offsetMax = child->offsetMax();
    // Passing the current y back moves the left edge alone: the width drops from 1000 to 980, and
    // the opposite corner must not shift.
    child->SetOffsetMin({20, child->offsetMin().y});
    EXPECT_FLOAT_EQ(child->rect().width, 980);
    EXPECT_EQ(child->offsetMax(), offsetMax);
}

TEST_F(RectTransformTest, CanvasPointsAndWorldPointsConvertBothWays) {
    // The view source reads this member when called, so assigning it is enough. A centre away from
    // the origin exposes a conversion that forgets to add it.
    view = test::FixedView({4, 4.5f});
    Build([](engine::Scene&, SceneObject&) {});
    // The last point lies outside the canvas, so the conversions must not clamp.
    const Vec2 points[] = {{960, 540}, {0, 0}, {1920, 1080}, {100.5f, 900.25f}, {-300, 2000}};
    for (const Vec2& p : points) {
        const Vec3 world = canvas->CanvasPointToWorld(p);
        const Vec2 back = canvas->WorldToCanvasPoint(world);
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
    }
    // The middle of the canvas is the middle of the view; its top left is up and to the left.
    const Vec3 middle = canvas->CanvasPointToWorld({960, 540});
    EXPECT_NEAR(middle.x, 4, 1e-4);
    EXPECT_NEAR(middle.y, 4.5f, 1e-4);
    const Vec3 topLeft = canvas->CanvasPointToWorld({0, 0});
    // 960 / 108 is about 8.89, which puts the left edge near x = -4.89.
    EXPECT_NEAR(topLeft.x, 4 - 1920 / 2 / kUnitsPerWorld, 1e-3);
    EXPECT_NEAR(topLeft.y, 4.5f + 5, 1e-3);
    // Depth does not move a point on the canvas.
    const Vec2 deep = canvas->WorldToCanvasPoint({5, 4, 30});
    const Vec2 flat = canvas->WorldToCanvasPoint({5, 4, 0});
    EXPECT_NEAR(deep.x, flat.x, 1e-3);
    EXPECT_NEAR(deep.y, flat.y, 1e-3);
    // Screen pixels: the output is half the canvas's size.
    EXPECT_EQ(canvas->ScreenToCanvasPoint({480, 270}), (Vec2{960, 540}));
    EXPECT_EQ(canvas->CanvasPointToScreen({960, 540}), (Vec2{480, 270}));
}

TEST_F(RectTransformTest, MovingAUIObjectInWorldUnitsMovesItsAnchoredPosition) {
    RectTransform* picture = nullptr;
    Build([&](engine::Scene&, SceneObject& root) {
        picture = &engine::CreateUIObject(root, "Picture");
        // Anchored to the middle of the bottom edge, so anchored y counts up from there.
        picture->SetAnchors({0.5f, 0}, {0.5f, 0});
        picture->SetAnchoredPosition({0, 200});
    });
    const Vec2 centreBefore = picture->canvasCentre();
    picture->Translate({0, 1.5f, 0});  // world units, along its own up axis
    // 1.5 world units are 162 canvas units, so y goes from 200 to 362.
    EXPECT_NEAR(picture->anchoredPosition().y, 200 + 1.5f * kUnitsPerWorld, 1e-2);
    EXPECT_NEAR(picture->canvasCentre().y, centreBefore.y - 1.5f * kUnitsPerWorld, 1e-2);  // canvas y runs down
    picture->SetAnchoredPosition({0, -370});
    // The bottom edge is 540 / 108 = 5 world units below the view's centre, and the anchored
    // offset adds about -3.43, giving about -8.43.
    EXPECT_NEAR(picture->position().y, view.centre.y - 540 / kUnitsPerWorld + (-370) / kUnitsPerWorld, 1e-3);

    // A move through the Transform survives the next layout of the canvas.
    picture->SetPosition(picture->position() + Vec3{2, 0, 0});
    canvas->UpdateCanvas();
    EXPECT_NEAR(picture->anchoredPosition().x, 2 * kUnitsPerWorld, 1e-2);
}

TEST_F(RectTransformTest, AnObjectParentedToTheCanvasKeepingItsWorldPlacementGetsTheMatchingAnchoredPosition) {
    view = test::FixedView({10, 0});
    SceneObject* root = nullptr;
    Build([&](engine::Scene&, SceneObject& r) { root = &r; });
    SceneObject* coin = engine::World::Get().CreateObject("Coin");
    RectTransform& rect = coin->UseTransform<RectTransform>();
    // Set while the object has no parent, so these are plain world coordinates: (1, 2) away from
    // the view's centre at (10, 0).
    rect.SetPosition({11, 2, 1});
    // The true asks to keep the world placement, so the anchored position has to be worked out
    // from it: (108, 216).
    rect.SetParent(&root->transform(), true);
    rect.SetLocalScale({1, 1, 1});
    EXPECT_NEAR(rect.anchoredPosition().x, 1 * kUnitsPerWorld, 1e-2);
    EXPECT_NEAR(rect.anchoredPosition().y, 2 * kUnitsPerWorld, 1e-2);
    EXPECT_NEAR(rect.position().x, 11, 1e-4);
}

// The conversion the coins use: a world point seen by the main camera, into the canvas root's rectangle.
TEST_F(RectTransformTest, AWorldPointThroughTheMainCameraLandsOnTheSameWorldPointInTheCanvas) {
    // Replaces the source installed by SetUp; the next test's SetUp installs the fixed one again.
    engine::Canvas::SetViewSource(nullptr);  // follow the real camera
    RectTransform* coin = nullptr;
    RectTransform* root = nullptr;
    Build([&](engine::Scene& scene, SceneObject& r) {
        SceneObject* cam = scene.CreateObject("Main Camera");
        cam->transform().SetPosition({4, 4.5f, -10});
        cam->AddComponent<engine::Camera>();
        // The cast holds because Build gives the root a RectTransform before it calls this
        // function.
        root = static_cast<RectTransform*>(&r.transform());
        coin = &engine::CreateUIObject(r, "Coin");
    });
    ASSERT_NE(engine::Camera::main(), nullptr);
    canvas->UpdateCanvas();
    const Vec3 targets[] = {{6.2f, 3.1f, 1}, {-3, 9, 1}, {4, 4.5f, 0}};
    for (const Vec3& world : targets) {
        const Vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        Vec2 local;
        // Stops the test on failure, because the steps below depend on the point written to local.
        ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*root, {screen.x, screen.y}, local));
        // A local point can serve as an anchored position here because the coin's anchors are left
        // at the middle, where the root's local origin is taken to be.
        coin->SetAnchoredPosition(local);
        EXPECT_NEAR(coin->position().x, world.x, 1e-3);
        EXPECT_NEAR(coin->position().y, world.y, 1e-3);
        // A second route to the same answer: camera and canvas must agree on where the point
        // falls.
        const Vec2 viaCamera = engine::Camera::main()->WorldToCanvas(world);
        const Vec2 viaCanvas = canvas->WorldToCanvasPoint(world);
        EXPECT_NEAR(viaCamera.x, viaCanvas.x, 1e-2);
        EXPECT_NEAR(viaCamera.y, viaCanvas.y, 1e-2);
    }
}

TEST_F(RectTransformTest, TurnedAndScaledRectanglesContainThePointsTheyCoverOnTheCanvas) {
    RectTransform* bar = nullptr;
    Build([&](engine::Scene&, SceneObject& root) {
        bar = &engine::CreateUIObject(root, "Bar");
        bar->SetSizeDelta({400, 100});
    });
    // Centre of the canvas is (960, 540); the bar spans 200 each way across.
    EXPECT_TRUE(bar->ContainsCanvasPoint({960 + 190, 540}));
    // Half the height is 50, so 190 above the centre is outside until the quarter turn swaps the
    // two extents.
    EXPECT_FALSE(bar->ContainsCanvasPoint({960, 540 - 190}));
    bar->SetLocalRotation(engine::Rotation::AboutZ(90));
    EXPECT_FALSE(bar->ContainsCanvasPoint({960 + 190, 540}));
    EXPECT_TRUE(bar->ContainsCanvasPoint({960, 540 - 190}));
    bar->SetLocalRotation({});
    // Rotation is cleared first so that scale is tested alone: half of 200 is 100, leaving 190
    // outside and 90 inside.
    bar->SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_FALSE(bar->ContainsCanvasPoint({960 + 190, 540}));
    EXPECT_TRUE(bar->ContainsCanvasPoint({960 + 90, 540}));
}

}  // namespace
