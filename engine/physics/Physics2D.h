#pragma once
// The 2D physics of the running world, on Box2D: settings, the fixed step and the queries.
//
// The World's physics phase (frame step 2) runs the fixed steps due for the frame's game time, at most
// maxStepsPerFrame of them. One step, in this order:
//   1. code moves: a body whose transform code has set since the last step is placed on it
//   2. one-step forces and frozen axes are applied
//   3. Box2D steps; contacts that begin or end are gathered, no game code runs
//   4. frozen coordinates are restored; the transforms of moving bodies follow them
//   5. callbacks, to every active component of both objects with the other object: contact begin
//      (OnCollisionEnter), contact persist on every later step of the contact (OnCollisionStay),
//      trigger entry (OnTriggerEnter, once per entry). Handlers may switch colliders, change bodies,
//      spawn, deactivate or remove objects; removal itself waits for the end of the frame.
// A contact needs a dynamic body on at least one side (Box2D's rule): give things that code moves a
// dynamic body with gravity scale 0.
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

#include <string_view>
#include <vector>

namespace engine {

class BoxCollider2D;

class Physics2D {
public:
    static constexpr unsigned kAllLayers = ~0u;

    // set-up
    // Makes the World run the physics steps in its physics phase. Idempotent; World::Reset clears the
    // phases, so call it again after a reset.
    static void Install();
    // Back to the default settings with nothing left to step (tests). Bodies live on with their components.
    static void Reset();

    // settings
    // World gravity, default (0, -9.81); every body's gravity scale multiplies it.
    static Vec2 gravity();
    static void SetGravity(Vec2 gravity);
    // Solver iterations per step (defaults 8 and 3).
    static int velocityIterations();
    static int positionIterations();
    static void SetIterations(int velocityIterations, int positionIterations);
    // The most fixed steps one frame runs (default 3); a longer frame drops the rest of its time.
    static int maxStepsPerFrame();
    static void SetMaxStepsPerFrame(int steps);

    // stepping
    // Adds `deltaTime` game seconds and runs the fixed steps (Time::fixedDeltaTime()) now due.
    static void Simulate(float deltaTime);
    // One step of `dt` seconds with its callbacks (benchmarks, tools). Not from inside a callback.
    static void Step(float dt);
    // Places every body on its transform where code has moved it (queries do this themselves).
    static void SyncTransforms();

    // queries (skip colliders on layers outside `layerMask`)
    // The closest solid collider the ray meets within `distance`; triggers are skipped, and so is a
    // collider the ray starts in.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, unsigned layerMask = kAllLayers);
    // The same against the one layer of that name ("Enemy").
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, std::string_view layerName);
    // A collider that contains `point`, or nullptr.
    static BoxCollider2D* OverlapPoint(Vec2 point, unsigned layerMask = kAllLayers, bool includeTriggers = false);
    // Replaces the contents of `out` with the colliders that overlap the circle; returns their count.
    static int OverlapCircle(Vec2 centre, float radius, unsigned layerMask, std::vector<BoxCollider2D*>& out,
                             bool includeTriggers = false);

    // diagnostics
    static int bodyCount();
    static int contactCount();     // touching pairs, solid and trigger
    static long stepCount();       // steps run since the last Reset
};

}  // namespace engine
