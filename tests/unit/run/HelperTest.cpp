// The spawn offset of a called bird and the nest positions under the player's bird.
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/Helper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vec3;

// The world is one shared instance, so each test starts from a reset world with an empty scene and
// resets it again afterwards; objects made by one test can't reach the next.
class HelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Reset();
        engine::World::Get().RegisterScene(0, "Helper", [](engine::Scene&) {});
        engine::World::Get().LoadSceneNow(0);
    }
    void TearDown() override { engine::World::Get().Reset(); }

    // Width stays 1 in every case, so height is the only size the nest cases vary.
    static engine::SceneObject* Drawn(const char* name, Vec3 at, float height) {
        engine::SceneObject* o = engine::World::Get().CreateObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<engine::SpriteRenderer>()->SetSize({1, height});
        return o;
    }
};

TEST_F(HelperTest, RandOutof2DLiesOnTheBorderOfTheViewAndReachesAllFourEdges) {
    engine::SceneObject* o = engine::World::Get().CreateObject("cam");
    auto* cam = o->AddComponent<engine::Camera>();
    cam->SetOrthographicSize(5);
    // Orthographic size is half the view's height, so 5 gives 10 units; the width follows from the
    // aspect.
    const float h = 10, w = h * cam->aspect();
    engine::Random::Seed(11);
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int i = 0; i < 400; ++i) {
        const Vec3 p = Pelto::Helper::RandOutof2D(*cam);
        EXPECT_EQ(p.z, 0);
        // The comparison is exact, so a point even slightly off the border fails. A corner counts
        // as left or right, because x is tested first.
        if (p.x == -w / 2 || p.x == w / 2) {
            EXPECT_LE(std::fabs(p.y), h / 2);
            (p.x < 0 ? left : right)++;
        } else {
            ASSERT_TRUE(p.y == h / 2 || p.y == -h / 2) << p.x << "," << p.y;
            EXPECT_LE(std::fabs(p.x), w / 2);
            (p.y > 0 ? top : bottom)++;
        }
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
}

// Compares positions in the random stream: after one call, the next number must equal the one that
// follows two float draws and one int draw from the same seed. An extra or missing draw in the
// helper would shift every later number.
TEST_F(HelperTest, RandOutof2DDrawsThreeTimesWhicheverEdgeItGives) {
    engine::SceneObject* o = engine::World::Get().CreateObject("cam");
    auto* cam = o->AddComponent<engine::Camera>();
    engine::Random::Seed(5);
    Pelto::Helper::RandOutof2D(*cam);
    const int next = engine::Random::Range(0, 1000000);
    engine::Random::Seed(5);
    engine::Random::Range(0.0f, 1.0f);
    engine::Random::Range(0.0f, 1.0f);
    engine::Random::Range(0, 4);
    EXPECT_EQ(engine::Random::Range(0, 1000000), next);
}

TEST_F(HelperTest, NestsLieBelowThePlayersBirdAtItsXAndZ) {
    struct Case {
        int index;
        float calledHeight;
        float below;
    };
    // The expected depth is the main bird's height / 1.5, plus index × 2 × the called bird's
    // height. Index 3 at height 0.5 gives 1.1667 + 3 = 4.1667, so the nest's y is 6 - 4.1667 =
    // 1.8333.
    const Case cases[] = {
        {0, 1.0f, 1.75f / 1.5f},
        {1, 1.0f, 1.75f / 1.5f + 2.0f},
        {2, 1.0f, 1.75f / 1.5f + 4.0f},
        {0, 7.0f, 1.75f / 1.5f},  // nest 0 ignores the called bird's height
        {3, 0.5f, 1.75f / 1.5f + 3.0f},
    };
    engine::SceneObject* main = Drawn("main", {3, 6, 1}, 1.75f);
    for (const Case& c : cases) {
        // Placed far from the main bird on all three axes, so a nest taken from the called bird's
        // own position would fail.
        engine::SceneObject* called = Drawn("called", {-20, -20, 5}, c.calledHeight);
        const Vec3 nest = Pelto::Helper::CalcTargetNestPos(c.index, main->transform(), called->transform());
        EXPECT_FLOAT_EQ(nest.x, 3) << c.index;
        EXPECT_NEAR(nest.y, 6 - c.below, 1e-5f) << c.index;
        EXPECT_FLOAT_EQ(nest.z, 1) << c.index;
    }
}

}  // namespace
