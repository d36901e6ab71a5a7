/*
 * Checks how objects are placed, turned, ordered and found in the scene hierarchy, and how change
 * stamps travel up it. Each test builds a few objects in an empty scene of the process-wide World,
 * changes them through their transforms or by reparenting, and reads back world positions, child
 * order or stamps. World positions combine the parent's scale, rotation and position, so the
 * expected values can be worked out by hand. The last test guards the rule that lets a hierarchy
 * walk skip unchanged subtrees.
 */
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using engine::Rotation;
using engine::SceneObject;
using engine::Vec3;
using engine::World;

namespace {

// Compares the axes one by one within 1e-4, since turning by an angle leaves small rounding
// errors; the label tells which case of a table failed.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// World is shared by the whole process, so it is reset on both sides of a test. Scene 0 has to be
// registered before it can be loaded, and its empty builder leaves the tests to create every
// object themselves.
class TransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Reset();
        World::Get().RegisterScene(0, "T", [](engine::Scene&) {});
        World::Get().LoadSceneNow(0);
    }
    void TearDown() override { World::Get().Reset(); }
};

TEST_F(TransformTest, TranslateMovesInTheObjectsOwnAxes) {
    struct Case {
        const char* what;
        Rotation rotation;
        Vec3 delta;
        Vec3 expected;
    };
    // The last row fixes the order inside a combined rotation. Turning (1, 0, 0) a quarter about z
    // gives (0, 1, 0), which the half turn about y leaves alone; the other order would give (0,
    // -1, 0).
    const Case cases[] = {
        {"unturned", Rotation::Identity(), {2, 1, 0}, {2, 1, 0}},
        {"half turn about y goes to world -x", Rotation::HalfTurnY(), {2, 1, 0}, {-2, 1, 0}},
        {"a quarter turn about z", Rotation::AboutZ(90), {1, 0, 0}, {0, 1, 0}},
        {"half turn about y, then a quarter about z", Rotation{true, 90}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        // A new object for each row, so the position read afterwards is that row's delta alone,
        // after turning.
        SceneObject* o = World::Get().CreateObject("Mover");
        o->transform().SetLocalRotation(c.rotation);
        o->transform().Translate(c.delta);
        ExpectNear(o->transform().position(), c.expected, c.what);
    }
}

TEST_F(TransformTest, RotationsComposeAndInvert) {
    const Rotation samples[] = {Rotation::Identity(), Rotation::HalfTurnY(), Rotation::AboutZ(30), Rotation{true, -75}};
    // Three different non-zero components, so a swapped axis or a lost sign cannot go unnoticed.
    const Vec3 v{1, 2, 3};
    for (const auto& a : samples) {
        for (const auto& b : samples) {
            ExpectNear((a * b).Apply(v), a.Apply(b.Apply(v)), "composition applies b first");
        }
        // Negating the z angle is not enough when the half turn is set, because the half turn
        // reverses the sense of the z turn. Such a rotation is its own inverse: with {true, 90},
        // (1, 0, 0) goes to (0, 1, 0) and then back to (1, 0, 0).
        ExpectNear((a * a.Inverse()).Apply(v), v, "inverse");
    }
}

TEST_F(TransformTest, WorldPlacementFollowsTheParentAndSurvivesReparenting) {
    SceneObject* parent = World::Get().CreateObject("Parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotation(Rotation::HalfTurnY());
    parent->transform().SetLocalScale({2, 2, 1});
    SceneObject* child = World::Get().CreateObject("Child", parent);
    child->transform().SetLocalPosition({1, 1, 0});
    // (1, 1, 0) scaled by (2, 2, 1) is (2, 2, 0), the half turn makes it (-2, 2, 0), and the
    // parent's position moves it to (8, 2, 0).
    ExpectNear(child->transform().position(), {8, 2, 0}, "scaled, mirrored, moved");

    // Setting a world position has to undo the parent's placement: (3, 4, 1) less (10, 0, 0) is
    // (-7, 4, 1), turned back (7, 4, -1), and unscaled a local (3.5, 2, -1).
    child->transform().SetPosition({3, 4, 1});
    ExpectNear(child->transform().position(), {3, 4, 1}, "setting the world position");

    // Passing true keeps the world placement, so the parent's half turn has to move into the
    // child's own rotation.
    child->SetParent(nullptr, true);
    ExpectNear(child->transform().position(), {3, 4, 1}, "detaching keeps the world position");
    EXPECT_TRUE(child->transform().rotation().halfTurnY) << "and the world rotation it had under the turned parent";

    child->SetParent(parent, true);
    ExpectNear(child->transform().position(), {3, 4, 1}, "attaching keeps it too");
    EXPECT_EQ(parent->Find("Child"), child);
    EXPECT_EQ(child->transform().parent(), &parent->transform());
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    SceneObject* root = World::Get().CreateObject("Root");
    SceneObject* a = World::Get().CreateObject("A", root);
    SceneObject* b = World::Get().CreateObject("B", root);
    SceneObject* c = World::Get().CreateObject("C", root);
    // A, B, C becomes B, C, A, and moving C to the front then gives C, B, A.
    a->transform().SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(root->GetChild(1), c);
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
}

TEST_F(TransformTest, FindFollowsAPathOfNames) {
    SceneObject* bird = World::Get().CreateObject("Bird");
    SceneObject* normal = World::Get().CreateObject("Normal", bird);
    SceneObject* anim = World::Get().CreateObject("Anim", normal);
    // A path is followed from the children of the object asked, while World's Find starts with the
    // name of a root object. A missing step gives null, not the deepest match.
    EXPECT_EQ(bird->Find("Normal/Anim"), anim);
    EXPECT_EQ(bird->transform().Find("Normal/Anim"), &anim->transform());
    EXPECT_EQ(bird->Find("Normal/Missing"), nullptr);
    EXPECT_EQ(World::Get().Find("Bird/Normal"), normal);
}

}  // namespace

// Walks over the hierarchy (the layout) skip a subtree whose stamp is not newer than their last pass:
// whatever happens below an object, the object's subtree stamp must reach the newest stamp there.
TEST_F(TransformTest, AnAncestorsSubtreeStampCoversEveryChangeBelowIt) {
    struct Case {
        const char* what;
        // Changes something below `top` and returns the transform that changed.
        std::function<engine::Transform*(SceneObject& top, SceneObject& leaf, SceneObject& stranger)> change;
    };
    const Case cases[] = {
        {"a move of a grandchild",
         [](SceneObject&, SceneObject& leaf, SceneObject&) {
             leaf.transform().SetLocalPosition({1, 2, 0});
             return &leaf.transform();
         }},
        {"a turn of a grandchild",
         [](SceneObject&, SceneObject& leaf, SceneObject&) {
             leaf.transform().SetLocalRotation(Rotation::AboutZ(30));
             return &leaf.transform();
         }},
        {"an object made under the grandchild",
         [](SceneObject&, SceneObject& leaf, SceneObject&) {
             return &World::Get().CreateObject("New", &leaf)->transform();
         }},
        {"another object's subtree put under the grandchild, keeping its local placement",
         [](SceneObject&, SceneObject& leaf, SceneObject& stranger) {
             stranger.SetParent(&leaf, false);
             return &stranger.transform();
         }},
        {"another object's subtree put under the top, keeping its world placement",
         [](SceneObject& top, SceneObject&, SceneObject& stranger) {
             stranger.SetParent(&top, true);
             return &stranger.transform();
         }},
    };
    for (const Case& c : cases) {
        // Loads the scene again so that each case starts from its own small tree: Top, Mid, Leaf,
        // with Stranger outside it.
        World::Get().LoadSceneNow(0);
        SceneObject* top = World::Get().CreateObject("Top");
        SceneObject* mid = World::Get().CreateObject("Mid", top);
        SceneObject* leaf = World::Get().CreateObject("Leaf", mid);
        SceneObject* stranger = World::Get().CreateObject("Stranger");
        // Gives Stranger a child, so the reparenting cases move a subtree and not just one object.
        World::Get().CreateObject("Below", stranger);
        // Taken once the tree stands, so the stamps from building it cannot pass for the change.
        const unsigned long before = engine::Transform::GlobalChangeStamp();
        engine::Transform* changed = c.change(*top, *leaf, *stranger);
        // Reparenting may stamp the moved object or something below it, so the newer of the two is
        // what the ancestors must reach.
        const unsigned long newest = std::max(changed->changeStamp(), changed->subtreeStamp());
        EXPECT_GT(newest, before) << c.what;
        // Climbs from the changed transform to its root, for example Stranger, Leaf, Mid, Top. A
        // higher stamp than needed only costs a walk an extra visit; a lower one would make it
        // skip the change.
        for (const engine::Transform* t = changed; t; t = t->parent()) {
            EXPECT_GE(t->subtreeStamp(), newest) << c.what << ": " << t->sceneObject().name();
        }
        // Checked apart from the climb, which would pass without reaching Top if a parent link
        // were missing.
        EXPECT_GE(top->transform().subtreeStamp(), newest) << c.what;
    }
}
