#pragma once
// Inside the physics module, not for game code: the Box2D world, the links between bodies and
// transforms, the contact buffer and the step. Physics2D is its public face.
#include "engine/core/Object.h"
#include "engine/physics/BodyLink.h"

#include <box2d/box2d.h>

#include <memory>
#include <vector>

namespace engine {

class BoxCollider2D;
class Rigidbody2D;
class SceneObject;

class PhysicsWorld final : public b2ContactListener {
public:
    static constexpr Vec2 kDefaultGravity{0, -9.81f};
    static constexpr int kDefaultVelocityIterations = 8;
    static constexpr int kDefaultPositionIterations = 3;
    static constexpr int kDefaultMaxStepsPerFrame = 3;

    // Lives for the whole process: components may end after every static object has.
    static PhysicsWorld& Get();

    b2World& world() { return *_world; }
    bool locked() const { return _world->IsLocked(); }

    // settings
    void ResetSettings();
    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    int velocityIterations = kDefaultVelocityIterations;
    int positionIterations = kDefaultPositionIterations;
    int maxStepsPerFrame = kDefaultMaxStepsPerFrame;

    // bodies
    // A body at the owner's transform, registered for syncing both ways.
    b2Body* CreateBody(BodyLink& link, b2BodyType type, bool enabled);
    // Ends the body and its contacts; its colliders must have let go of their fixtures.
    void DestroyBody(BodyLink& link);
    // Wakes the bodies touching `body` (before it moves away, changes or goes).
    static void WakeTouching(b2Body& body);
    // Wakes the bodies whose bounds meet `body`'s fixtures (after code has put it somewhere new).
    void WakeOverlapping(b2Body& body);
    static BodyLink* LinkOf(b2Body* body);
    static BoxCollider2D* ColliderOf(b2Fixture* fixture);
    // A collider change that Box2D cannot take now; it is made before or after the step.
    void Defer(BoxCollider2D& collider);

    // stepping
    void Simulate(float deltaTime);
    void Step(float dt);
    void SyncTransforms();
    long stepCount() const { return _steps; }
    int contactCount() const { return static_cast<int>(_pairs.size()); }

    // b2ContactListener: runs inside the step, only gathers
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

private:
    PhysicsWorld();
    enum class Kind { Enter, Stay, Trigger };
    struct Pair {
        b2Contact* contact;
        Ref<BoxCollider2D> a, b;
        bool trigger;
        bool fresh;  // began in the step that just ran
        bool ended;  // began and ended within that step: still reported once
    };
    struct Delivery {
        b2Contact* contact;
        Ref<BoxCollider2D> a, b;
        Kind kind;
        bool ended;  // the contact ended during this dispatch (a handler changed a collider)
    };

    void RenewWorld();
    void PullFromTransform(BodyLink& link);
    void PushToTransform(BodyLink& link);
    void ApplyDeferred();
    void Dispatch();
    static void Deliver(Kind kind, SceneObject& self, SceneObject& other);

    std::unique_ptr<b2World> _world;
    bool _worldUsed = false;  // has held a body since it was made
    std::vector<BodyLink*> _links;
    // Transform::GlobalChangeStamp() after the last pull of every link.
    unsigned long _pulledStamp = ~0UL;
    std::vector<Pair> _pairs;
    std::vector<Delivery> _deliveries;
    std::vector<Ref<BoxCollider2D>> _deferred, _deferredRunning;
    double _accumulator = 0;
    long _steps = 0;
    bool _stepping = false;
    bool _dispatching = false;
};

// Degrees and radians.
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;

}  // namespace engine
