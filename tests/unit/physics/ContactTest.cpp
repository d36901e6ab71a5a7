/*
 * Checks which contact reports reach the components of touching objects, how often they come, and
 * what handlers may do while they run. Probes are attached to both sides and count or log Enter,
 * Stay and Trigger, each with the name of the other object. Solid contacts give one Enter and then
 * a Stay for every further step, while a trigger reports the entry alone. Reports belong to
 * physics steps and not to frames, so a frame of two steps delivers two. Bodies are moved by
 * gravity or by a probe's onUpdate, whose transform writes reach physics at the following step.
 */
#include "PhysicsFixture.h"

#include <string>
#include <vector>

using engine::BoxCollider2D;
using engine::Physics2D;
using engine::Ref;
using engine::Rigidbody2D;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

class ContactTest : public test::PhysicsTest {
protected:
    // A dynamic body that code drives: gravity 0, y and rotation frozen, x set in every tick (the
    // player's bird following the camera).
    Rigidbody2D* Driven(const std::string& name, Vec2 at, float speedPerFrame) {
        // Built with gravity 0 and then frozen in y and rotation, so a contact cannot lift or turn
        // it and only the driver decides where it goes.
        Rigidbody2D* body = Box(name, at, {1, 1}, 0);
        body->SetConstraints(Rigidbody2D::FreezePositionY | Rigidbody2D::FreezeRotation);
        test::ContactProbe* driver = Probe(body);
        // The lambda keeps its own x between ticks, hence mutable. It does not read x back from
        // the transform, so a push by a contact never adds up in the path.
        driver->onUpdate = [body, speedPerFrame, x = at.x]() mutable {
            x += speedPerFrame;
            const Vec3 p = body->transform().position();
            body->transform().SetPosition({x, p.y, p.z});
        };
        return body;
    }
};

TEST_F(ContactTest, ABodyRestingOnAFloorBeginsOnceThenPersistsOnEveryStep) {
    BoxCollider2D* floor = Wall("Floor", {0, -0.5f}, {10, 1});
    Rigidbody2D* box = Box("Box", {0, 0.5f});
    test::ContactProbe* boxProbe = Probe(box);
    test::ContactProbe* floorProbe = Probe(floor);

    // The box starts exactly on the floor's top at y = 0, so the first step already finds the
    // contact.
    Frames(1);
    EXPECT_EQ(boxProbe->log, std::vector<std::string>{"Enter:Floor"});
    EXPECT_EQ(floorProbe->log, std::vector<std::string>{"Enter:Box"}) << "both objects hear of it";

    const long before = Physics2D::stepCount();
    Frames(20);
    // Twenty single steps and five frames of two make the 30 steps expected below.
    Frames(5, 2 * test::kStep);  // frames of two steps report twice
    const long steps = Physics2D::stepCount() - before;
    EXPECT_EQ(steps, 30);
    EXPECT_EQ(boxProbe->enters, 1);
    // The step that reported Enter came before the count was started and gave no Stay, so the two
    // numbers match exactly.
    EXPECT_EQ(boxProbe->stays, steps) << "once per step, asleep or not";
    EXPECT_EQ(floorProbe->stays, steps);
    EXPECT_EQ(boxProbe->triggers, 0);
}

TEST_F(ContactTest, EveryActiveComponentOfBothObjectsHearsWithTheOtherObject) {
    BoxCollider2D* floor = Wall("Floor", {0, -0.5f}, {10, 1});
    Rigidbody2D* box = Box("Box", {0, 0.5f});
    test::ContactProbe* first = Probe(box);
    test::ContactProbe* second = Probe(box);
    test::ContactProbe* off = Probe(box);
    // Switched off before the first step, so that it cannot have heard the Enter.
    off->SetEnabled(false);
    test::ContactProbe* onFloor = Probe(floor);
    Frames(1);
    EXPECT_EQ(first->log, std::vector<std::string>{"Enter:Floor"});
    EXPECT_EQ(second->log, std::vector<std::string>{"Enter:Floor"});
    EXPECT_TRUE(off->log.empty()) << "a disabled component hears nothing";
    EXPECT_EQ(onFloor->log, std::vector<std::string>{"Enter:Box"});
}

// The game's two ways into a trigger: a falling body into the kill zone, and a driven body into a
// finish marker. Each entry reports once; staying inside reports nothing more; leaving and coming
// back is a new entry.
TEST_F(ContactTest, ATriggerReportsEachEntryOnce) {
    struct Case {
        const char* name;
        bool driven;
    };
    for (const Case c : {Case{"falling under gravity", false}, Case{"moved by code", true}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The falling bird meets the zone's top at -2 after 1.5 of free fall, about 0.55 s, and is
        // near -5 after 60 frames, still inside. The driven one touches the left edge at 2.5 when
        // its x reaches 2, after 40 ticks, and ends at 3.
        BoxCollider2D* zone = c.driven ? Wall("Zone", {3, 0}, {1, 4}, true) : Wall("Zone", {0, -6}, {4, 8}, true);
        Rigidbody2D* bird = c.driven ? Driven("Bird", {0, 0}, 0.05f) : Box("Bird", {0, 0});
        test::ContactProbe* birdProbe = Probe(bird);
        test::ContactProbe* zoneProbe = Probe(zone);
        Frames(60);
        EXPECT_EQ(birdProbe->log, std::vector<std::string>{"Trigger:Zone"});
        EXPECT_EQ(zoneProbe->log, std::vector<std::string>{"Trigger:Bird"});
        EXPECT_GT(Physics2D::contactCount(), 0) << "still inside";
        EXPECT_EQ(birdProbe->stays, 0) << "a trigger has no persist";
        EXPECT_EQ(birdProbe->enters, 0);

        // Out and back in again.
        bird->transform().SetPosition({10, 10, 0});
        // Takes away the speed gathered in the fall, so that the bird stays where it is put.
        bird->SetVelocity({0, 0});
        Frames(2);
        // The driver writes x back to about 3 in the next tick but keeps y. It is the height of 10
        // that holds the driven bird clear of the zone.
        EXPECT_EQ(Physics2D::contactCount(), 0);
        // Back to the centre of the zone, which must count as a new entry and not as the old one
        // going on.
        bird->transform().SetPosition(zone->transform().position());
        Frames(2);
        EXPECT_EQ(birdProbe->Count("Trigger:Zone"), 2);
    }
}

// The player's bird, x set every frame, runs into a called bird hanging in its nest (dynamic, x and
// rotation frozen, gravity 0): a begin, then a persist on every step while they touch.
TEST_F(ContactTest, ATransformDrivenBodyTouchingADynamicOneReportsBeginAndPersist) {
    Rigidbody2D* bird = Driven("Bird", {0, 0}, 0.05f);
    Rigidbody2D* nest = Box("Nest", {2, 0}, {1, 1}, 0);
    // With x frozen the nest cannot be pushed along by the bird. It moves only when its own probe
    // sets its position.
    nest->SetConstraints(Rigidbody2D::FreezePositionX | Rigidbody2D::FreezeRotation);
    test::ContactProbe* birdProbe = Probe(bird);
    test::ContactProbe* nestProbe = Probe(nest);
    // Once they touch, the nest is driven along with the bird, as the stack follows the player.
    bool touching = false;
    // The bird's front side starts at 0.5 and the nest's side is at 1.5, so the touch comes after
    // about 20 of the 60 ticks.
    nestProbe->onEnter = [&](SceneObject&) { touching = true; };
    nestProbe->onUpdate = [&] {
        if (!touching) return;
        const Vec3 p = bird->transform().position();
        // Both boxes are 1 wide, so centres 1 apart keep them side by side and the contact alive.
        nest->transform().SetPosition({p.x + 1.0f, p.y, 0});
    };
    Frames(60);
    EXPECT_EQ(birdProbe->Count("Enter:Nest"), 1);
    EXPECT_EQ(nestProbe->Count("Enter:Bird"), 1);
    EXPECT_GT(birdProbe->Count("Stay:Nest"), 10);
    // Each persisting step is told to both objects, so neither side may have more reports than the
    // other.
    EXPECT_EQ(birdProbe->Count("Stay:Nest"), nestProbe->Count("Stay:Bird"));
    EXPECT_NEAR(bird->transform().position().x, 0.05f * 60, 1e-4f) << "code, not the contact, places the bird";
    EXPECT_FLOAT_EQ(bird->transform().position().y, 0) << "y is frozen";
}

TEST_F(ContactTest, AStaticTriggerMovedByCodeFindsASleepingBody) {
    Wall("Floor", {0, -0.5f}, {10, 1});
    Rigidbody2D* box = Box("Box", {0, 0.5f});
    test::ContactProbe* probe = Probe(box);
    // Two seconds, so that the box has come to rest and sleeps. The check after it makes sure that
    // the case is the intended one.
    Frames(120);
    ASSERT_FALSE(box->IsAwake());
    // The zone first appears at x = 6, well away from the box, so that the entry can only come
    // from the later move.
    BoxCollider2D* zone = Wall("Zone", {6, 0.5f}, {1, 1}, true);
    Frames(2);
    // The zone has a static body and the box is asleep, so neither moves by itself. The transform
    // write alone has to bring about the new overlap.
    zone->transform().SetPosition({0, 0.5f, 0});
    Frames(2);
    EXPECT_EQ(probe->Count("Trigger:Zone"), 1);
}

TEST_F(ContactTest, ColliderSizeAndOffsetDecideTheTouch) {
    struct Case {
        const char* name;
        Vec2 size, offset;
        bool touches;
    };
    // A trigger centred at (0, 0); a box at (2, 0) whose collider is shaped as given.
    const Case cases[] = {
        {"a unit box stays clear", {1, 1}, {0, 0}, false},
        {"a wide box reaches it", {3.2f, 1}, {0, 0}, true},
        {"an offset box reaches it", {1, 1}, {-1.6f, 0}, true},
        {"an offset away stays clear", {1, 1}, {1.6f, 0}, false},
    };
    // The zone's right side is at 0.5 and the plain box begins at 1.5. At 3.2 wide it begins at 2
    // - 1.6 = 0.4 and overlaps. Moved by -1.6 it begins at -0.1, and moved by 1.6 at 3.1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Wall("Zone", {0, 0}, {1, 1}, true);
        Rigidbody2D* body = Box("Box", {2, 0}, {1, 1}, 0);
        auto* collider = body->sceneObject().GetComponent<BoxCollider2D>();
        test::ContactProbe* probe = Probe(body);
        // One frame with the plain shape first, so that size and offset change on a collider that
        // physics already knows.
        Frames(1);
        collider->SetSize(c.size);
        collider->SetOffset(c.offset);
        Frames(2);
        EXPECT_EQ(probe->Count("Trigger:Zone"), c.touches ? 1 : 0);
    }
}

TEST_F(ContactTest, AColliderSwitchedToTriggerLetsTheBodyThroughAndBack) {
    BoxCollider2D* floor = Wall("Floor", {0, -0.5f}, {10, 1});
    Rigidbody2D* box = Box("Box", {0, 0.5f});
    test::ContactProbe* probe = Probe(box);
    Frames(5);
    ASSERT_EQ(probe->Count("Enter:Floor"), 1);

    // The two are touching at this moment. The solid contact has to end and a trigger entry begin
    // without either of them being moved.
    floor->SetIsTrigger(true);
    Frames(1);
    EXPECT_EQ(probe->Count("Trigger:Floor"), 1) << "the overlap begins again as a trigger";
    Frames(60);
    EXPECT_LT(box->transform().position().y, -1.5f) << "it falls through";

    // Slightly above the resting height of 0.5, so that the box lands on the floor instead of
    // starting inside it.
    box->transform().SetPosition({0, 0.52f, 0});
    box->SetVelocity({0, 0});
    floor->SetIsTrigger(false);
    Frames(60);
    // The fall through the trigger added no Enter, so the second one comes from the new landing.
    EXPECT_EQ(probe->Count("Enter:Floor"), 2);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f) << "solid again";
}

// Handlers change the world while the contacts of the same step are still being delivered.
TEST_F(ContactTest, HandlersMayChangeRemoveAndSpawnInsideCallbacks) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& self, SceneObject& other)> handler;
    };
    const Case cases[] = {
        {"remove the other", [](SceneObject&, SceneObject& other) { World::Get().Destroy(&other); }},
        {"remove itself", [](SceneObject& self, SceneObject&) { World::Get().Destroy(&self); }},
        {"deactivate the other", [](SceneObject&, SceneObject& other) { other.SetActive(false); }},
        {"deactivate itself", [](SceneObject& self, SceneObject&) { self.SetActive(false); }},
        {"switch its collider to a trigger",
         [](SceneObject& self, SceneObject&) { self.GetComponent<BoxCollider2D>()->SetIsTrigger(true); }},
        {"switch the other's collider",
         [](SceneObject&, SceneObject& other) {
             // Flips on each delivery, so the same collider goes back and forth between solid and
             // trigger while reports are still waiting.
             if (auto* c = other.GetComponent<BoxCollider2D>()) c->SetIsTrigger(!c->isTrigger());
         }},
        {"disable the other's collider",
         [](SceneObject&, SceneObject& other) {
             if (auto* c = other.GetComponent<BoxCollider2D>()) c->SetEnabled(false);
         }},
        {"reshape and clear constraints",
         [](SceneObject& self, SceneObject&) {
             self.GetComponent<BoxCollider2D>()->SetSize({2, 2});
             // The floor and the zone run this handler too and have no Rigidbody2D, hence the
             // check.
             if (auto* body = self.GetComponent<Rigidbody2D>()) {
                 body->SetConstraints(Rigidbody2D::None);
                 body->AddRelativeForce({-50, -20});
             }
         }},
        {"spawn a body where it stands",
         [](SceneObject& self, SceneObject&) {
             // Static, so the count runs on across all objects that use this handler: deliveries
             // 16, 32 and so on spawn a body.
             static int spawned = 0;
             if (++spawned % 16 != 0) return;  // a few, not one per delivery
             SceneObject* o = World::Get().CreateObject("Spawned");
             o->transform().SetPosition(self.transform().position());
             o->AddComponent<Rigidbody2D>();
             o->AddComponent<BoxCollider2D>();
         }},
        {"ray cast and query", [](SceneObject& self, SceneObject&) {
             // The results are not used. The point is that queries can be made while the contacts
             // of a step are being delivered.
             Physics2D::Raycast(self.transform().position().xy(), {1, 0}, 5);
             std::vector<BoxCollider2D*> out;
             Physics2D::OverlapCircle(self.transform().position().xy(), 2, Physics2D::kAllLayers, out, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A crowd of bodies landing together on a floor and in a trigger: many deliveries per step.
        BoxCollider2D* floor = Wall("Floor", {0, -0.5f}, {20, 1});
        BoxCollider2D* zone = Wall("Zone", {0, 1.5f}, {20, 1}, true);
        std::vector<Ref<SceneObject>> objects{Ref<SceneObject>(&floor->sceneObject()),
                                              Ref<SceneObject>(&zone->sceneObject())};
        for (int i = 0; i < 8; ++i) {
            // The lower sides lie between 0 and 0.2 and the tops between 1.0 and 1.2, while the
            // trigger begins at 1.0. The boxes thus meet floor and trigger at nearly the same
            // time.
            Rigidbody2D* b = Box("Box" + std::to_string(i), {-7.0f + 2 * i, 0.5f + 0.1f * (i % 3)});
            objects.emplace_back(&b->sceneObject());
        }
        for (auto& ref : objects) {
            test::ContactProbe* p = Probe(ref.Get());
            SceneObject* self = ref.Get();
            // Each probe gets its own copy of the handler, bound to the object it sits on. The
            // same one serves Enter, Stay and Trigger, so it runs again and again on objects that
            // it has already changed.
            auto run = [self, h = c.handler](SceneObject& other) { h(*self, other); };
            p->onEnter = run;
            p->onStay = run;
            p->onTrigger = run;
        }
        // The second wave falls through the trigger onto the first.
        for (int i = 0; i < 8; ++i) Box("Late" + std::to_string(i), {-7.0f + 2 * i, 3.0f});
        // What becomes of the objects differs from case to case and is not checked. The case
        // passes when all 90 frames run to their end.
        Frames(90);
        SUCCEED();
    }
}

TEST_F(ContactTest, WorldGravityMovesEveryBodyByItsScale) {
    // Sideways gravity shows that the world's vector is used as it is, with no downward pull of
    // its own. The bodies start 5 apart and do not touch.
    Physics2D::SetGravity({3, 0});
    EXPECT_EQ(Physics2D::gravity(), Vec2(3, 0));
    Rigidbody2D* full = Box("Full", {0, 0});
    Rigidbody2D* half = Box("Half", {0, 5}, {1, 1}, 0.5f);
    Frames(10);
    // Ten steps of 3 / 60 make 0.5, and the body with scale 0.5 gets 0.25.
    EXPECT_NEAR(full->velocity().x, 3 * 10 * test::kStep, 1e-4f);
    EXPECT_NEAR(half->velocity().x, 1.5f * 10 * test::kStep, 1e-4f);
    EXPECT_FLOAT_EQ(full->velocity().y, 0);
    // Gravity is global, so it is put back here, and the check confirms that Reset restores the
    // default.
    Physics2D::Reset();
    EXPECT_EQ(Physics2D::gravity(), Vec2(0, -9.81f));
}

}  // namespace
