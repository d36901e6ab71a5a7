/*
 * Checks how rigid bodies move under gravity, forces, frozen axes and transform writes, mostly by
 * comparing speed and position with values worked out by hand. A test builds its objects, lets
 * whole frames run and then reads the body and its transform. Within a frame the physics steps
 * come first and the probes' onUpdate after them, so whatever a tick sets is felt at the next
 * step. World, physics and time are global, so tests that go through several cases call SetUp
 * again to start each one from an empty world and a step count of zero. Sixty steps make one
 * second.
 */
#include "PhysicsFixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using engine::BoxCollider2D;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::Rotation;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using test::kStep;

namespace {

// The size of the default gravity. It is positive, so the expected falls below carry the minus
// sign themselves.
constexpr float kG = 9.81f;

class BodyTest : public test::PhysicsTest {};

// The smallest physical scene: a box falls onto a floor, the floor hears of it and removes the box.
TEST_F(BodyTest, HelloPhysicsFallsCollidesAndRemoves) {
    // The floor is 1 high and centred at -0.5, so its top is at y = 0. The box has its lower side
    // at 1.5 and needs about 0.55 s to land, well inside the 60 frames.
    BoxCollider2D* floor = Wall("Floor", {0, -0.5f}, {10, 1});
    Rigidbody2D* box = Box("Box", {0, 2});
    test::ContactProbe* floorProbe = Probe(floor);
    floorProbe->onEnter = [](SceneObject& other) { World::Get().Destroy(&other); };
    // The handler destroys the box, so the raw pointer must not be used after the frames. The Ref
    // can still be asked whether the box exists.
    engine::Ref<Rigidbody2D> boxRef(box);

    Frames(60);

    // One entry and no Stay after it: the box is gone before another step can report the contact.
    EXPECT_EQ(floorProbe->log, std::vector<std::string>{"Enter:Box"});
    EXPECT_FALSE(boxRef) << "removed at the end of the frame it landed in";
    EXPECT_EQ(World::Get().Find("Box"), nullptr);
    EXPECT_EQ(Physics2D::bodyCount(), 1) << "only the floor's static body is left";
}

TEST_F(BodyTest, GravityScaleMultipliesTheFall) {
    for (float scale : {0.0f, 0.3f, 0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        // A new world for each scale, so that the bird of the last round is gone and the fall
        // starts from rest.
        SetUp();
        Rigidbody2D* body = Box("Bird", {0, 0}, {1, 1}, scale);
        const int n = 30;
        Frames(n);
        // Box2D integrates velocity first, then position: y = -g·s·dt²·n(n+1)/2.
        EXPECT_NEAR(body->velocity().y, -kG * scale * n * kStep, 1e-4f);
        // For scale 1 and 30 steps the sum is 30 * 31 / 2 = 465, and 9.81 * 465 / 3600 gives a
        // fall of 1.267. The smooth formula g * t * t / 2 would give 1.226, too far off for this
        // tolerance.
        EXPECT_NEAR(body->transform().position().y, -kG * scale * kStep * kStep * n * (n + 1) / 2, 1e-4f);
        EXPECT_FLOAT_EQ(body->velocity().x, 0);
    }
}

TEST_F(BodyTest, GravityScaleChangedAtRunTimeChangesTheFallFromTheNextStep) {
    Rigidbody2D* body = Box("Bird", {0, 0});
    Frames(10);
    const float v10 = body->velocity().y;
    // Ten steps of full gravity have made the speed -1.635. Scale 0 stops its growth but does not
    // take it away.
    body->SetGravityScale(0);
    Frames(10);
    EXPECT_FLOAT_EQ(body->velocity().y, v10) << "no gravity: the fall keeps its speed";
    body->SetGravityScale(0.5f);
    Frames(10);
    // Half gravity for ten steps adds -0.8175 to the speed kept so far, which makes about -2.45.
    EXPECT_NEAR(body->velocity().y, v10 - kG * 0.5f * 10 * kStep, 1e-4f);
    EXPECT_FLOAT_EQ(body->gravityScale(), 0.5f);
}

TEST_F(BodyTest, FrozenAxesHoldAgainstForcesGravityAndSpin) {
    struct Case {
        const char* name;
        unsigned constraints;
    };
    const Case cases[] = {
        {"nothing frozen", Rigidbody2D::None},
        {"x", Rigidbody2D::FreezePositionX},
        {"y", Rigidbody2D::FreezePositionY},
        {"rotation", Rigidbody2D::FreezeRotation},
        {"x and y", Rigidbody2D::FreezePosition},
        {"x and rotation", Rigidbody2D::FreezePositionX | Rigidbody2D::FreezeRotation},
        {"y and rotation", Rigidbody2D::FreezePositionY | Rigidbody2D::FreezeRotation},
        {"everything", Rigidbody2D::FreezeAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The start is away from the origin on both axes, so a frozen axis has to hold its own
        // value and not merely stay at zero.
        Rigidbody2D* body = Box("Bird", {1, 2});
        body->SetConstraints(c.constraints);
        test::ContactProbe* driver = Probe(body);
        // Forces last for one step and the spin could be changed by the solver, so all three are
        // given again in every tick.
        driver->onUpdate = [body] {
            body->AddForce({6, 3});
            body->AddRelativeForce({2, 0});
            body->SetAngularVelocity(90);
        };
        Frames(30);
        const Vec3 p = body->transform().position();
        const float angle = body->transform().rotation().PlaneAngle();
        const bool fx = c.constraints & Rigidbody2D::FreezePositionX;
        const bool fy = c.constraints & Rigidbody2D::FreezePositionY;
        const bool fr = c.constraints & Rigidbody2D::FreezeRotation;
        EXPECT_EQ(body->constraints(), c.constraints);
        if (fx) {
            EXPECT_FLOAT_EQ(p.x, 1);
            EXPECT_FLOAT_EQ(body->velocity().x, 0);
        } else {
            EXPECT_GT(p.x, 1.1f);
        }
        if (fy) {
            EXPECT_FLOAT_EQ(p.y, 2);
            EXPECT_FLOAT_EQ(body->velocity().y, 0);
        } else {
            // The box weighs 1, so gravity pulls with 9.81 against 3 upward. Where it may spin,
            // the relative force turns with it and adds at most about 1.4 upward after some 45
            // degrees, which is still too little to lift it.
            EXPECT_LT(p.y, 1.9f) << "gravity outweighs the upward push";
        }
        if (fr) {
            EXPECT_FLOAT_EQ(angle, 0);
            EXPECT_FLOAT_EQ(body->angularVelocity(), 0);
        } else {
            // 90 degrees a second is 1.5 degrees a step. It is first set after the first step, so
            // 29 steps turn the body by about 43 degrees.
            EXPECT_GT(angle, 10);
        }
    }
}

TEST_F(BodyTest, ClearedConstraintsLetTheBodyGoFromRest) {
    Rigidbody2D* body = Box("Bird", {0, 0});
    // Gravity stays on during these 20 frames. If the frozen axis gathered speed unseen, the body
    // would leave with about -3.3 instead of starting from rest.
    body->SetConstraints(Rigidbody2D::FreezePositionY | Rigidbody2D::FreezeRotation);
    Frames(20);
    // The bird's fall: rotation unfrozen, constraints cleared, then rotation only.
    body->SetFreezeRotation(false);
    body->SetConstraints(Rigidbody2D::None);
    // Each call replaces the whole set of constraints, so y stays free here and only the rotation
    // is held again.
    body->SetConstraints(Rigidbody2D::FreezeRotation);
    EXPECT_TRUE(body->freezeRotation());
    Frames(1);
    // One step of gravity gives 9.81 / 60 = 0.1635 of speed.
    EXPECT_NEAR(body->velocity().y, -kG * kStep, 1e-5f) << "no speed was stored while y was frozen";
    EXPECT_NEAR(body->transform().position().y, -kG * kStep * kStep, 1e-6f);
}

// The velocity changes once by F·dt/m: a force, not an impulse (which would change it by F/m).
TEST_F(BodyTest, AForceAppliedOnceActsForOneStep) {
    struct Case {
        const char* name;
        Vec2 size;
        float mass;  // 0: from the collider
        Rotation rotation;
        Vec2 force;
        bool relative;
        Vec2 velocity;  // expected after the step
    };
    const float dt = kStep;
    const Case cases[] = {
        {"world force on a unit box", {1, 1}, 0, {}, {6, 0}, false, {6 * dt, 0}},
        {"twice the area weighs twice", {2, 1}, 0, {}, {6, 0}, false, {3 * dt, 0}},
        {"a mass of its own", {1, 1}, 4, {}, {6, 2}, false, {1.5f * dt, 0.5f * dt}},
        {"world force ignores the turn", {1, 1}, 0, Rotation::HalfTurnY(), {6, 0}, false, {6 * dt, 0}},
        {"own axes, not turned", {1, 1}, 0, {}, {6, 0}, true, {6 * dt, 0}},
        {"own axes, half turn about y pushes to -x", {1, 1}, 0, Rotation::HalfTurnY(), {6, 0}, true, {-6 * dt, 0}},
        {"own axes, turned a quarter", {1, 1}, 0, Rotation::AboutZ(90), {6, 0}, true, {0, 6 * dt}},
        {"the death push of a bird facing left", {1, 1}, 2, Rotation::HalfTurnY(), {-50, -20}, true,
         {25 * dt, -10 * dt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SceneObject* o = Object("Bird", {0, 0, 1});
        o->transform().SetRotation(c.rotation);
        auto* body = o->AddComponent<Rigidbody2D>();
        // Without gravity the force is the only thing that can change the speed.
        body->SetGravityScale(0);
        body->SetFreezeRotation(true);
        o->AddComponent<BoxCollider2D>(c.size);
        // Set after the collider was added, whose area has already given the body a mass. The
        // value set by hand must win over that one.
        if (c.mass > 0) body->SetMass(c.mass);
        // A collider weighs its area: the 2 by 1 box has mass 2, so a force of 6 speeds it up by 3
        // * dt and not by 6 * dt.
        EXPECT_NEAR(body->mass(), c.mass > 0 ? c.mass : c.size.x * c.size.y, 1e-5f);

        if (c.relative) {
            body->AddRelativeForce(c.force);
        } else {
            body->AddForce(c.force);
        }
        Frames(1);
        EXPECT_NEAR(body->velocity().x, c.velocity.x, 1e-5f);
        EXPECT_NEAR(body->velocity().y, c.velocity.y, 1e-5f);
        // The step changes the speed first and moves the body with the new speed, so the first
        // step already covers v * dt.
        EXPECT_NEAR(o->transform().position().x, c.velocity.x * dt, 1e-6f);
        Frames(4);
        EXPECT_NEAR(body->velocity().x, c.velocity.x, 1e-5f) << "nothing more after the one step";
        EXPECT_NEAR(body->velocity().y, c.velocity.y, 1e-5f);
        EXPECT_FLOAT_EQ(o->transform().position().z, 1);
    }
}

TEST_F(BodyTest, AForceAddedInATickActsOnTheNextStepOnlyEvenInAFrameOfTwoSteps) {
    Rigidbody2D* body = Box("Bird", {0, 0}, {1, 1}, 0);
    test::ContactProbe* driver = Probe(body);
    int ticks = 0;
    driver->onUpdate = [&] {
        // Only the first tick pushes. Later ticks just count, so any further gain in speed would
        // come from a force that was not cleared.
        if (ticks++ == 0) body->AddForce({60, 0});
    };
    Frames(1);
    EXPECT_FLOAT_EQ(body->velocity().x, 0) << "the tick runs after the frame's steps";
    const long before = Physics2D::stepCount();
    // Both steps run in this one frame, with no tick between them. The force of 60 on mass 1 must
    // give a speed of 1 from the first step alone; acting in both it would give 2.
    Frames(1, 2 * kStep);
    EXPECT_EQ(Physics2D::stepCount() - before, 2);
    EXPECT_NEAR(body->velocity().x, 60 * kStep, 1e-5f);
}

TEST_F(BodyTest, TheTransformFollowsTheBodyAndKeepsItsDepthAndHalfTurn) {
    SceneObject* o = Object("Bird", {0, 5, 1});
    o->transform().SetRotation(Rotation::HalfTurnY());
    auto* body = o->AddComponent<Rigidbody2D>();
    o->AddComponent<BoxCollider2D>();
    body->SetAngularVelocity(60);
    Frames(60);
    const Vec3 p = o->transform().position();
    EXPECT_FLOAT_EQ(p.x, body->position().x);
    EXPECT_FLOAT_EQ(p.y, body->position().y);
    // One second of falling from 5 covers about 4.99, so the body ends close to 0.
    EXPECT_LT(p.y, 1);
    EXPECT_FLOAT_EQ(p.z, 1);
    const Rotation r = o->transform().rotation();
    // The body knows only an angle in the plane. The half turn about y belongs to the transform
    // and must survive each time the angle is copied back.
    EXPECT_TRUE(r.halfTurnY);
    EXPECT_NEAR(r.PlaneAngle(), 60, 0.01f) << "60 degrees a second, as the camera sees it";
    EXPECT_NEAR(body->rotation(), 60, 0.01f);
}

// A bird whose x is set every frame by code while it sinks under gravity.
TEST_F(BodyTest, CodeMovesTheBodyAtTheNextStepAndTheOtherAxisKeepsItsSpeed) {
    SceneObject* o = Object("Bird", {0, 10, 1});
    auto* body = o->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0.5f);
    body->SetFreezeRotation(true);
    o->AddComponent<BoxCollider2D>();
    test::ContactProbe* driver = Probe(o);
    float x = 0;
    driver->onUpdate = [&] {
        x += 0.25f;
        // The current height is written back unchanged, so the write moves x alone and leaves the
        // fall to gravity.
        const Vec3 p = o->transform().position();
        o->transform().SetPosition({x, p.y, p.z});
    };
    const int n = 40;
    Frames(n);
    // After 40 ticks x is 10, but the last tick ran after the last step, so the body still stands
    // at 9.75 while the transform already shows 10.
    EXPECT_FLOAT_EQ(body->position().x, x - 0.25f) << "the body reached the x set in the previous tick";
    EXPECT_FLOAT_EQ(body->velocity().x, 0) << "code drives x";
    EXPECT_NEAR(body->velocity().y, -kG * 0.5f * n * kStep, 1e-4f) << "gravity still drives y";
    EXPECT_FLOAT_EQ(o->transform().position().x, x);
    EXPECT_FLOAT_EQ(o->transform().position().z, 1);

    // A turn set by code sticks on a body whose rotation is frozen.
    o->transform().SetLocalRotation(Rotation::AboutZ(40));
    Frames(3);
    EXPECT_FLOAT_EQ(o->transform().rotation().angleZ, 40);
    EXPECT_NEAR(body->rotation(), 40, 1e-4f);
}

TEST_F(BodyTest, AChildBodyFollowsItsMovedParent) {
    SceneObject* parent = Object("Camera", {0, 0, -10});
    SceneObject* child = World::Get().CreateObject("Zone", parent);
    child->transform().SetLocalPosition({0, -4, 0});
    auto* body = child->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    child->AddComponent<BoxCollider2D>();
    // Only the parent is written to. The child's body was made at (0, -4) and has to find its new
    // world place (7, 1 - 4) = (7, -3) at the next step.
    parent->transform().SetPosition({7, 1, -10});
    Frames(1);
    EXPECT_FLOAT_EQ(body->position().x, 7);
    EXPECT_FLOAT_EQ(body->position().y, -3);
}

TEST_F(BodyTest, FixedStepsFollowTheFrameTime) {
    struct Case {
        const char* name;
        std::vector<float> frames;
        long steps;
    };
    // Frame time is saved up until it makes a whole step, and what is left over waits for the next
    // frame. The stall of one second would need 60 steps; it gets 3, the rest is forgotten, and
    // the normal frame after it adds 1.
    const Case cases[] = {
        {"one frame, one step", {kStep}, 1},
        {"a long frame runs two steps", {2 * kStep}, 2},
        {"two half frames make one step", {kStep / 2, kStep / 2}, 1},
        {"short frames wait for a whole step", {kStep / 4, kStep / 4, kStep / 4}, 0},
        {"a stall runs the most steps and drops the rest", {1.0f, kStep}, 3 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (float f : c.frames) Frames(1, f);
        EXPECT_EQ(Physics2D::stepCount(), c.steps);
    }
    SetUp();
    // The frames still run, but scaled time does not advance, so nothing is saved up towards a
    // step.
    engine::Time::SetTimeScale(0);
    Frames(5);
    EXPECT_EQ(Physics2D::stepCount(), 0) << "paused game time runs no steps";
}

TEST_F(BodyTest, TheSameInputsGiveTheSameResults) {
    auto run = [this] {
        SetUp();
        Wall("Floor", {0, -0.5f}, {20, 1});
        std::vector<Rigidbody2D*> boxes;
        for (int i = 0; i < 6; ++i) {
            // The boxes start 0.1 apart and each 0.3 further to the side, so they fall, hit each
            // other and topple. Small differences in the order of solving would grow in such a
            // pile.
            boxes.push_back(Box("Box" + std::to_string(i), {0.3f * i, 1.0f + 1.1f * i}));
            boxes.back()->SetAngularVelocity(30.0f * i);
            boxes.back()->AddRelativeForce({10.0f - 4 * i, 0});
        }
        test::ContactProbe* log = Probe(boxes[0]);
        Frames(120);
        std::vector<float> out;
        for (Rigidbody2D* b : boxes) {
            out.push_back(b->position().x);
            out.push_back(b->position().y);
            out.push_back(b->rotation());
        }
        // The number of contact reports is compared too, so a run with the same end positions but
        // other events would also be noticed.
        out.push_back(static_cast<float>(log->log.size()));
        return out;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    // Exact equality without a tolerance: the runs must agree to the last bit.
    EXPECT_EQ(first, second);
}

TEST_F(BodyTest, AResetWorldLeavesNoBodiesOrContacts) {
    Wall("Floor", {0, -0.5f}, {10, 1});
    Wall("Zone", {0, 3}, {10, 1}, true);
    Box("Box", {0, 0.5f});
    Rigidbody2D* hidden = Box("Hidden", {5, 5});
    hidden->sceneObject().SetActive(false);
    Frames(5);
    // The inactive body still counts, so floor, zone, box and hidden make four.
    EXPECT_EQ(Physics2D::bodyCount(), 4);
    // Only the box on the floor touches anything: its top is at 1 and the zone begins at 2.5.
    EXPECT_EQ(Physics2D::contactCount(), 1);
    World::Get().Reset();
    EXPECT_EQ(Physics2D::bodyCount(), 0);
    EXPECT_EQ(Physics2D::contactCount(), 0);
}

TEST_F(BodyTest, ABodyAddedLaterTakesOverTheColliderOfItsObject) {
    BoxCollider2D* collider = Wall("Crate", {0, 0}, {1, 1});
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    auto* body = collider->sceneObject().AddComponent<Rigidbody2D>();
    EXPECT_EQ(collider->attachedRigidbody(), body);
    // A collider without a Rigidbody2D has a static body of its own. The new body must replace it,
    // or the crate would be in the world twice.
    EXPECT_EQ(Physics2D::bodyCount(), 1) << "the collider's own static body is gone";
    Frames(10);
    EXPECT_LT(collider->transform().position().y, 0) << "it falls now";
}

TEST_F(BodyTest, InactiveObjectsLeavePhysicsAndComeBack) {
    BoxCollider2D* floor = Wall("Floor", {0, -0.5f}, {10, 1});
    Rigidbody2D* box = Box("Box", {0, 0.5f});
    // A second and a half at rest, long enough for the box to fall asleep. The later steps need it
    // asleep.
    Frames(90);
    EXPECT_FALSE(box->IsAwake()) << "at rest it sleeps";
    const float rest = box->position().y;
    EXPECT_NEAR(rest, 0.5f, 0.02f);

    box->sceneObject().SetActive(false);
    floor->sceneObject().SetActive(false);
    Frames(30);
    EXPECT_FLOAT_EQ(box->position().y, rest) << "an inactive body does not move";

    box->sceneObject().SetActive(true);
    Frames(30);
    // Half a second of free fall is about 1.27, so one unit is a sure sign that the box woke.
    EXPECT_LT(box->position().y, rest - 1) << "the sleeping box woke and fell: the floor is inactive";

    floor->sceneObject().SetActive(true);
    box->transform().SetPosition({0, 0.6f, 0});
    // The box still has the speed of its fall, nearly 5 downward, and would otherwise hit the
    // returned floor with it.
    box->SetVelocity({0, 0});
    Frames(60);
    EXPECT_NEAR(box->position().y, 0.5f, 0.02f) << "the floor is back";

    // Here the object stays active and only its collider is switched off, which must wake the
    // sleeping box as well.
    floor->SetEnabled(false);
    Frames(30);
    EXPECT_LT(box->position().y, -0.5f) << "a disabled collider lets it through";
}

}  // namespace
