#pragma once
// A body that physics moves: dynamic (gravity, forces and contacts move it), kinematic (its velocity
// moves it) or static. Its colliders are the BoxCollider2D components of the same object.
//
// The two ways of moving work together:
// - code that sets the transform (or its parent's) moves the body with it at the next step; a dynamic
//   body drops its velocity along the axes the code moved (and its spin when the code turned it) and
//   keeps the rest, so a body whose x is set every frame still falls under gravity;
// - otherwise the transform follows the body after every step: world x and y, and the angle unless
//   rotation is frozen; z and the half turn about y stay as they are.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/BodyLink.h"

namespace engine {

class BoxCollider2D;

class Rigidbody2D : public Component {
public:
    enum class BodyType { Dynamic, Kinematic, Static };
    // Axes held in place, combined with |. Box2D has no frozen axis: the engine drops the velocity along
    // a frozen axis before the step and puts the coordinate back after it. Code may still set them.
    enum Constraints : unsigned {
        None = 0,
        FreezePositionX = 1u << 0,
        FreezePositionY = 1u << 1,
        FreezeRotation = 1u << 2,
        FreezePosition = FreezePositionX | FreezePositionY,
        FreezeAll = FreezePosition | FreezeRotation,
    };

    Rigidbody2D() = default;
    explicit Rigidbody2D(BodyType type) : _type(type) {}
    ~Rigidbody2D() override;

    // body
    BodyType bodyType() const { return _type; }
    void SetBodyType(BodyType type);
    // Multiplies world gravity for this body, from the next step on.
    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    unsigned constraints() const { return _constraints; }
    void SetConstraints(unsigned constraints);
    bool freezeRotation() const { return (_constraints & FreezeRotation) != 0; }
    void SetFreezeRotation(bool freeze);
    // From the colliders' density (a 1 x 1 box of density 1 weighs 1) unless set; 0 when not dynamic.
    float mass() const;
    // A mass of its own; 0 or less goes back to the colliders' density.
    void SetMass(float mass);

    // motion
    Vec2 velocity() const;
    void SetVelocity(Vec2 velocity);
    // Degrees per second, counter-clockwise as the camera sees it.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // The body's world position (its transform's x and y once the step has run).
    Vec2 position() const;
    // The body's angle in degrees, counter-clockwise as the camera sees it.
    float rotation() const;
    // A force in world axes for the next step only: the velocity changes once by force x step / mass.
    void AddForce(Vec2 force);
    // The same in the body's own axes as its transform stands now: turned half about y, +x pushes to world -x.
    void AddRelativeForce(Vec2 force);
    bool IsAwake() const;

    // lifecycle
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class BoxCollider2D;
    friend class PhysicsWorld;
    b2Body* EnsureBody();
    void DestroyBody();
    void ApplyMass();
    void BeforeStep();
    void AfterStep();

    BodyType _type = BodyType::Dynamic;
    float _gravityScale = 1;
    unsigned _constraints = None;
    float _mass = 0;
    Vec2 _velocity;              // until the body exists
    float _angularVelocity = 0;  // degrees per second, until the body exists
    Vec2 _force;                 // world axes, for the next step
    Vec2 _hold;                  // frozen coordinates during a step
    BodyLink _link;
};

}  // namespace engine
