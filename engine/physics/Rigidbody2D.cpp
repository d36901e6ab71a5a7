/*
 * Keeps the body's settings in the component and mirrors them to a Box2D body while one exists.
 * Setters store the value first, so they also work without a body; EnsureBody then hands the
 * stored gravity scale, constraints and velocities to the new body, and DestroyBody reads the
 * velocities back for a later one. BeforeStep and AfterStep must bracket a step, since Box2D
 * cannot freeze an axis itself: the first notes the frozen coordinates, the second restores them.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"

#include <vector>

namespace engine {
namespace {
b2BodyType ToBox2D(Rigidbody2D::BodyType type) {
    switch (type) {
        case Rigidbody2D::BodyType::Kinematic: return b2_kinematicBody;
        case Rigidbody2D::BodyType::Static: return b2_staticBody;
        case Rigidbody2D::BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

Vec2 DropFrozen(Vec2 v, unsigned constraints) {
    if (constraints & Rigidbody2D::FreezePositionX) v.x = 0;
    if (constraints & Rigidbody2D::FreezePositionY) v.y = 0;
    return v;
}
}  // namespace

Rigidbody2D::~Rigidbody2D() { DestroyBody(); }

// ---- body

b2Body* Rigidbody2D::EnsureBody() {
    if (_link.body) return _link.body;
    _link.owner = &sceneObject();
    _link.rigidbody = this;
    b2Body* body = PhysicsWorld::Get().CreateBody(_link, ToBox2D(_type), isActiveAndEnabled());
    body->SetGravityScale(_gravityScale);
    body->SetFixedRotation(freezeRotation());
    const Vec2 v = DropFrozen(_velocity, _constraints);
    body->SetLinearVelocity(b2Vec2(v.x, v.y));
    body->SetAngularVelocity(freezeRotation() ? 0 : _angularVelocity * kRadiansPerDegree);
    return body;
}

// Reached from both OnDestroy and the destructor, so having no body is a normal case. The
// velocities are read while the body still exists.
void Rigidbody2D::DestroyBody() {
    if (!_link.body) return;
    _velocity = velocity();
    _angularVelocity = angularVelocity();
    // Its colliders' fixtures go with the body.
    for (b2Fixture* f = _link.body->GetFixtureList(); f; f = f->GetNext()) {
        // The body frees its fixtures when it goes, so a collider that kept its pointer would be
        // left with a dangling one.
        if (BoxCollider2D* c = PhysicsWorld::ColliderOf(f)) c->_fixture = nullptr;
    }
    PhysicsWorld::Get().DestroyBody(_link);
}

// ResetMassData first recomputes mass and inertia from the fixtures, so repeated calls do not
// scale an already scaled value. With a 1 x 1 box of density 1 and _mass 3, the ratio is 3: mass
// goes from 1 to 3 and inertia from 1/6 to 1/2. A _mass of 0 or less stops after the reset and
// keeps the fixtures' mass.
void Rigidbody2D::ApplyMass() {
    b2Body* body = _link.body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    body->ResetMassData();
    if (_mass <= 0) return;
    b2MassData data;
    body->GetMassData(&data);
    // Keep the shape of the inertia, scaled to the new mass.
    const float ratio = data.mass > 0 ? _mass / data.mass : 1;
    data.I *= ratio;
    data.mass = _mass;
    body->SetMassData(&data);
}

void Rigidbody2D::SetBodyType(BodyType type) {
    if (_type == type) return;
    _type = type;
    if (b2Body* body = _link.body) {
        // Must come before SetType, which destroys the contacts through which the neighbours are
        // found.
        PhysicsWorld::WakeTouching(*body);
        body->SetType(ToBox2D(type));
        // SetType recomputes the mass from the fixtures, which would lose a mass set by code.
        ApplyMass();
    }
}

void Rigidbody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    if (b2Body* body = _link.body) {
        body->SetGravityScale(scale);
        // A sleeping body is not simulated and would not react to the new scale.
        body->SetAwake(true);
    }
}

void Rigidbody2D::SetConstraints(unsigned constraints) {
    // Bits outside FreezeAll are dropped.
    _constraints = constraints & FreezeAll;
    _velocity = DropFrozen(_velocity, _constraints);
    if (freezeRotation()) _angularVelocity = 0;
    b2Body* body = _link.body;
    if (!body) return;
    if (body->IsFixedRotation() != freezeRotation()) {
        body->SetFixedRotation(freezeRotation());
        // SetFixedRotation also recomputes the mass data, so a mass of its own has to be put back.
        ApplyMass();
    }
    const b2Vec2 v = body->GetLinearVelocity();
    const Vec2 kept = DropFrozen({v.x, v.y}, _constraints);
    body->SetLinearVelocity(b2Vec2(kept.x, kept.y));
    body->SetAwake(true);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    SetConstraints(freeze ? (_constraints | FreezeRotation) : (_constraints & ~FreezeRotation));
}

float Rigidbody2D::mass() const {
    if (_link.body) return _link.body->GetMass();
    return _type == BodyType::Dynamic && _mass > 0 ? _mass : 0;
}

void Rigidbody2D::SetMass(float mass) {
    _mass = mass;
    ApplyMass();
}

// ---- motion

Vec2 Rigidbody2D::velocity() const {
    if (!_link.body) return _velocity;
    const b2Vec2 v = _link.body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    _velocity = DropFrozen(velocity, _constraints);
    if (b2Body* body = _link.body) {
        body->SetLinearVelocity(b2Vec2(_velocity.x, _velocity.y));
        body->SetAwake(true);
    }
}

float Rigidbody2D::angularVelocity() const {
    if (!_link.body) return _angularVelocity;
    return _link.body->GetAngularVelocity() * kDegreesPerRadian;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    // Box2D would still turn a fixed-rotation body that is given a spin.
    _angularVelocity = freezeRotation() ? 0 : degreesPerSecond;
    if (b2Body* body = _link.body) {
        body->SetAngularVelocity(_angularVelocity * kRadiansPerDegree);
        body->SetAwake(true);
    }
}

Vec2 Rigidbody2D::position() const {
    if (!_link.body) return transform().position().xy();
    const b2Vec2 p = _link.body->GetPosition();
    return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    if (!_link.body) return transform().rotation().PlaneAngle();
    return _link.body->GetAngle() * kDegreesPerRadian;
}

void Rigidbody2D::AddForce(Vec2 force) { _force += force; }

void Rigidbody2D::AddRelativeForce(Vec2 force) {
    // Turned into world axes at once: a rotation between this call and the step does not redirect
    // the force.
    const Vec3 world = transform().rotation().Apply({force.x, force.y, 0});
    _force += world.xy();
}

bool Rigidbody2D::IsAwake() const { return _link.body && _link.body->IsAwake(); }

// ---- step

void Rigidbody2D::BeforeStep() {
    // Taken and cleared before the early return, so a force given to a disabled or static body is
    // dropped, not saved up for later.
    const Vec2 force = _force;
    _force = {};
    b2Body* body = _link.body;
    if (!body->IsEnabled() || body->GetType() == b2_staticBody) return;
    // Applying a force wakes the body, so a zero force is skipped to let it sleep.
    if (force.x != 0 || force.y != 0) body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    if (freezeRotation() && body->GetAngularVelocity() != 0) body->SetAngularVelocity(0);
    if (_constraints & FreezePosition) {
        const b2Vec2 p = body->GetPosition();
        _hold = {p.x, p.y};
        const b2Vec2 v = body->GetLinearVelocity();
        const Vec2 kept = DropFrozen({v.x, v.y}, _constraints);
        body->SetLinearVelocity(b2Vec2(kept.x, kept.y));
    }
}

// Gravity and contacts can push the body along a frozen axis during the step. With x frozen at 2
// and the step ending at (2.1, 5), the body goes back to (2, 5), loses its x velocity and keeps
// its y velocity.
void Rigidbody2D::AfterStep() {
    b2Body* body = _link.body;
    if (!(_constraints & FreezePosition) || body->GetType() == b2_staticBody) return;
    const b2Vec2 p = body->GetPosition();
    b2Vec2 held = p;
    if (_constraints & FreezePositionX) held.x = _hold.x;
    if (_constraints & FreezePositionY) held.y = _hold.y;
    if (held.x != p.x || held.y != p.y) body->SetTransform(held, body->GetAngle());
    const b2Vec2 v = body->GetLinearVelocity();
    const Vec2 kept = DropFrozen({v.x, v.y}, _constraints);
    body->SetLinearVelocity(b2Vec2(kept.x, kept.y));
}

// ---- lifecycle

void Rigidbody2D::OnEnable() {
    b2Body* body = EnsureBody();
    body->SetEnabled(true);
    body->SetAwake(true);
    // Colliders that came first stood alone on static bodies of their own: they join this body now.
    std::vector<BoxCollider2D*> colliders;
    sceneObject().GetComponents(colliders);
    for (BoxCollider2D* c : colliders) {
        // A collider with a body of its own leaves it first; one that already has a fixture on
        // this body is not attached twice.
        if (c->_link.body) c->Detach();
        if (c->isActiveAndEnabled() && !c->_fixture) c->Attach();
    }
}

void Rigidbody2D::OnDisable() {
    if (b2Body* body = _link.body) {
        // Done while the contacts still exist; otherwise a body asleep on top of this one would
        // stay hanging in the air. The disabled body is kept for the next OnEnable.
        PhysicsWorld::WakeTouching(*body);
        body->SetEnabled(false);  // ends its contacts
    }
}

void Rigidbody2D::OnDestroy() { DestroyBody(); }

}  // namespace engine
