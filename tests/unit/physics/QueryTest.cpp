#include "PhysicsFixture.h"

#include "engine/core/Layers.h"

#include <string>
#include <vector>

using engine::BoxCollider2D;
using engine::Layers;
using engine::Physics2D;
using engine::RaycastHit2D;
using engine::Rigidbody2D;
using engine::Vec2;

namespace {

class QueryTest : public test::PhysicsTest {
protected:
    // The player's bird at the origin: a unit box on the default layer, its own ray starts inside it.
    void SetUp() override {
        test::PhysicsTest::SetUp();
        bird = Box("Bird", {0, 0}, {1, 1}, 0);
    }
    Rigidbody2D* bird = nullptr;
};

// The forward ray of the player's bird: length 0.5 along +x against the layer "Enemy".
TEST_F(QueryTest, TheForwardRayHitsOnlyASolidEnemyColliderWithinItsLength) {
    struct Case {
        const char* name;
        Vec2 at, size;  // the other collider's centre and size
        const char* layer;
        bool trigger;
        bool hit;
    };
    const Case cases[] = {
        {"an enemy whose face is 0.4 ahead", {0.9f, 0}, {1, 1}, "Enemy", false, true},
        {"the same enemy 0.6 ahead", {1.1f, 0}, {1, 1}, "Enemy", false, false},
        {"an obstacle on another layer", {0.9f, 0}, {1, 1}, "Obstacle", false, false},
        {"an enemy trigger", {0.9f, 0}, {1, 1}, "Enemy", true, false},
        {"an enemy touching from above", {0, 1.0f}, {3, 1}, "Enemy", false, false},
        {"an enemy touching from below", {0, -1.0f}, {3, 1}, "Enemy", false, false},
        {"an enemy behind", {-0.9f, 0}, {1, 1}, "Enemy", false, false},
        {"a thin enemy barely crossing the ray's line", {0.45f, 0.2f}, {0.1f, 0.42f}, "Enemy", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        BoxCollider2D* other = Wall("Other", c.at, c.size, c.trigger, c.layer);
        const RaycastHit2D hit = Physics2D::Raycast(bird->transform().position().xy(), {1, 0}, 0.5f, "Enemy");
        EXPECT_EQ(static_cast<bool>(hit), c.hit);
        if (hit) {
            EXPECT_EQ(hit.collider, other);
            EXPECT_EQ(hit.object, &other->sceneObject());
            EXPECT_NEAR(hit.point.x, c.at.x - c.size.x / 2, 1e-5f);
            EXPECT_NEAR(hit.distance, c.at.x - c.size.x / 2, 1e-5f);
            EXPECT_EQ(hit.normal, Vec2(-1, 0));
        }
    }
}

TEST_F(QueryTest, ARayReturnsTheFirstHitAlongItsDirection) {
    Wall("Far", {3, 0}, {1, 1}, false, "Enemy");
    BoxCollider2D* nearer = Wall("Near", {2, 0}, {1, 1}, false, "Enemy");
    Wall("Nearest", {1, 0}, {1, 1}, false, "Obstacle");
    const RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0}, 10, "Enemy");  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, nearer);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hit.fraction, 0.15f, 1e-5f);

    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 10, Layers::Mask("Enemy") | Layers::Mask("Obstacle")).object ==
                engine::World::Get().Find("Nearest"));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 0, "Enemy")) << "no length, no hit";
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 5, "Enemy")) << "no direction, no hit";
    // A bird carried far off: its short ray rounds to a point there, which Box2D would abort on.
    EXPECT_FALSE(Physics2D::Raycast({0, 1e9f}, {0, 1}, 0.5f, "Enemy")) << "a ray that rounds to a point";
}

// The upward ray of the bird: an enemy moved by code since the last step is met where it is now.
TEST_F(QueryTest, ARaySeesCollidersWhereCodeHasJustPutThem) {
    BoxCollider2D* enemy = Wall("Cloud", {5, 5}, {2, 1}, false, "Enemy");
    Frames(1);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 1, "Enemy"));
    enemy->transform().SetPosition({0, 1.2f, 0});
    const RaycastHit2D hit = Physics2D::Raycast({0, 0}, {0, 1}, 1, "Enemy");
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 0.7f, 1e-5f);
    enemy->sceneObject().SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 1, "Enemy")) << "an inactive collider is out of physics";
}

// Particles ask what they hit at their position, as a point or a small circle.
TEST_F(QueryTest, OverlapQueriesFindCollidersAtAPointAndInACircle) {
    BoxCollider2D* cage = Wall("Cage", {4, 0}, {1, 1}, false, "Default");
    BoxCollider2D* zone = Wall("Zone", {4, 0}, {3, 3}, true, "Default");
    Wall("Enemy", {6, 0}, {1, 1}, false, "Enemy");

    EXPECT_EQ(Physics2D::OverlapPoint({4.2f, 0.2f}), cage);
    EXPECT_EQ(Physics2D::OverlapPoint({5.2f, 0}), nullptr) << "triggers are skipped unless asked for";
    EXPECT_EQ(Physics2D::OverlapPoint({5.2f, 0}, Physics2D::kAllLayers, true), zone);
    EXPECT_EQ(Physics2D::OverlapPoint({4.2f, 0}, Layers::Mask("Enemy")), nullptr);

    std::vector<BoxCollider2D*> found{nullptr, nullptr, nullptr};
    EXPECT_EQ(Physics2D::OverlapCircle({4.6f, 0}, 0.15f, Physics2D::kAllLayers, found), 1) << "the old contents go";
    EXPECT_EQ(found, std::vector<BoxCollider2D*>{cage});
    EXPECT_EQ(Physics2D::OverlapCircle({4.7f, 0}, 0.15f, Physics2D::kAllLayers, found), 0) << "just clear of the cage";
    EXPECT_EQ(Physics2D::OverlapCircle({5.45f, 0}, 0.1f, Physics2D::kAllLayers, found, true), 2)
        << "the zone's edge and the enemy's face";
    EXPECT_EQ(Physics2D::OverlapCircle({5.45f, 0}, 0.1f, Layers::Mask("Enemy"), found, true), 1);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.1f, Physics2D::kAllLayers, found), 1) << "the bird itself";
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, -1, Physics2D::kAllLayers, found), 0);
}

}  // namespace
