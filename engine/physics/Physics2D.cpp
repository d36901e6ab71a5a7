/*
 * Forwards settings and stepping to the one PhysicsWorld and answers ray, point and circle queries
 * against its Box2D world. A query that passes its argument checks first syncs transforms, so
 * bodies moved by code since the last step are found where they now are. It then hands Box2D a
 * callback object, which filters the candidate fixtures by sensor flag and layer and gathers the
 * result. No state is kept here between calls.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace engine {
namespace {
// A layer outside 0 to 31 matches no mask, not even one with every bit set; shifting by such a
// number would be undefined. Layer 3 is tested against bit value 8.
bool InMask(const BoxCollider2D& c, unsigned mask) {
    const int layer = c.sceneObject().layer();
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

class ClosestRay final : public b2RayCastCallback {
public:
    explicit ClosestRay(unsigned mask) : _mask(mask) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        // Box2D reports sensors too; -1 skips a fixture, the fraction clips the ray to the hit.
        if (fixture->IsSensor()) return -1;
        BoxCollider2D* c = PhysicsWorld::ColliderOf(fixture);
        if (!c || !InMask(*c, _mask)) return -1;
        // Box2D reports fixtures in no order of distance. After a hit at 0.6, one at 0.2 replaces
        // it; the other way round, the clipped ray no longer reaches 0.6.
        if (!hit.collider || fraction < hit.fraction) {
            hit.collider = c;
            hit.point = {point.x, point.y};
            hit.normal = {normal.x, normal.y};
            hit.fraction = fraction;
        }
        return fraction;
    }
    // The callback knows only the fraction along the ray; Raycast fills in the object and the
    // distance afterwards.
    RaycastHit2D hit;

private:
    unsigned _mask;
};

// Fixtures whose bounds meet a box, filtered by kind and layer, then tested exactly by `test`.
template <typename Test>
class Overlaps final : public b2QueryCallback {
public:
    Overlaps(unsigned mask, bool includeTriggers, Test test, std::vector<BoxCollider2D*>* out)
        : _mask(mask), _triggers(includeTriggers), _test(test), _out(out) {}
    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->IsSensor() && !_triggers) return true;
        BoxCollider2D* c = PhysicsWorld::ColliderOf(fixture);
        // The exact test comes last, so it runs only for fixtures that pass the cheaper filters.
        // Returning true means "go on searching", not "matched".
        if (!c || !InMask(*c, _mask) || !_test(*fixture)) return true;
        if (!first) first = c;
        // Without a list one match is enough, and false ends the query.
        if (!_out) return false;
        _out->push_back(c);
        return true;
    }
    BoxCollider2D* first = nullptr;

private:
    unsigned _mask;
    bool _triggers;
    Test _test;
    std::vector<BoxCollider2D*>* _out;
};
}  // namespace

// ---- set-up

void Physics2D::Install() {
    // The delta is read each time the phase runs, not once at installation.
    World::Get().SetPhase(FramePhase::Physics, [] { PhysicsWorld::Get().Simulate(Time::deltaTime()); });
}

void Physics2D::Reset() { PhysicsWorld::Get().ResetSettings(); }

// ---- settings

Vec2 Physics2D::gravity() { return PhysicsWorld::Get().gravity(); }
// Also wakes every body, since a sleeping one would not respond to the new gravity.
void Physics2D::SetGravity(Vec2 gravity) { PhysicsWorld::Get().SetGravity(gravity); }
int Physics2D::velocityIterations() { return PhysicsWorld::Get().velocityIterations; }
int Physics2D::positionIterations() { return PhysicsWorld::Get().positionIterations; }

void Physics2D::SetIterations(int velocityIterations, int positionIterations) {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.velocityIterations = std::max(1, velocityIterations);
    w.positionIterations = std::max(1, positionIterations);
}

int Physics2D::maxStepsPerFrame() { return PhysicsWorld::Get().maxStepsPerFrame; }
// At least 1: with 0, Simulate would run no step and drop the time it had gathered.
void Physics2D::SetMaxStepsPerFrame(int steps) { PhysicsWorld::Get().maxStepsPerFrame = std::max(1, steps); }

// ---- stepping

void Physics2D::Simulate(float deltaTime) { PhysicsWorld::Get().Simulate(deltaTime); }
// Bypasses the accumulator: time already gathered by Simulate stays owed.
void Physics2D::Step(float dt) { PhysicsWorld::Get().Step(dt); }
void Physics2D::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }

// ---- queries

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, unsigned layerMask) {
    const float length = direction.Length();
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // values.
    if (!(distance > 0) || !(length > 0)) return {};
    PhysicsWorld& w = PhysicsWorld::Get();
    w.SyncTransforms();
    // The direction need not be of unit length: (3, 4) with distance 10 gives an end 6 right and 8
    // up from the origin.
    const Vec2 end = origin + direction * (distance / length);
    // Far from the origin a short ray can round to a point, which Box2D refuses outright.
    const Vec2 span = end - origin;
    if (!(span.x * span.x + span.y * span.y > 0)) return {};
    ClosestRay ray(layerMask);
    w.world().RayCast(&ray, b2Vec2(origin.x, origin.y), b2Vec2(end.x, end.y));
    if (ray.hit.collider) {
        ray.hit.object = &ray.hit.collider->sceneObject();
        // The segment is exactly `distance` long, so a fraction of 0.25 over 8 units is 2 units.
        ray.hit.distance = ray.hit.fraction * distance;
    }
    return ray.hit;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, std::string_view layerName) {
    return Raycast(origin, direction, distance, Layers::Mask(layerName));
}

BoxCollider2D* Physics2D::OverlapPoint(Vec2 point, unsigned layerMask, bool includeTriggers) {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.SyncTransforms();
    const b2Vec2 p(point.x, point.y);
    auto test = [p](const b2Fixture& f) { return f.TestPoint(p); };
    Overlaps<decltype(test)> query(layerMask, includeTriggers, test, nullptr);
    b2AABB box;
    // The margin only widens the search for candidates; TestPoint still decides on the bare point.
    // Where colliders overlap, the first one reported wins, with no depth order.
    box.lowerBound = p - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p + b2Vec2(b2_linearSlop, b2_linearSlop);
    w.world().QueryAABB(&query, box);
    return query.first;
}

int Physics2D::OverlapCircle(Vec2 centre, float radius, unsigned layerMask, std::vector<BoxCollider2D*>& out,
                             bool includeTriggers) {
    // Cleared before the radius check, so a negative radius also leaves the list empty.
    out.clear();
    if (radius < 0) return 0;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.SyncTransforms();
    b2CircleShape circle;
    // A zero radius still searches, as a tiny circle.
    circle.m_radius = std::max(radius, b2_linearSlop);
    const b2Transform at(b2Vec2(centre.x, centre.y), b2Rot(0));
    auto test = [&circle, &at](const b2Fixture& f) {
        // Bounds alone would match too much: for radius 1 at the origin, an upright box whose
        // nearest corner is (0.9, 0.9) meets the square bounds but lies about 1.27 away and is
        // rejected.
        return b2TestOverlap(&circle, 0, f.GetShape(), 0, at, f.GetBody()->GetTransform());
    };
    Overlaps<decltype(test)> query(layerMask, includeTriggers, test, &out);
    b2AABB box;
    box.lowerBound = at.p - b2Vec2(circle.m_radius, circle.m_radius);
    box.upperBound = at.p + b2Vec2(circle.m_radius, circle.m_radius);
    w.world().QueryAABB(&query, box);
    return static_cast<int>(out.size());
}

// ---- diagnostics

int Physics2D::bodyCount() { return PhysicsWorld::Get().world().GetBodyCount(); }
int Physics2D::contactCount() { return PhysicsWorld::Get().contactCount(); }
long Physics2D::stepCount() { return PhysicsWorld::Get().stepCount(); }

}  // namespace engine
