#include "engine/physics/BoxCollider2D.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Box2D needs an area: a box never gets thinner than this (half extent).
constexpr float kMinHalfExtent = 0.5f * b2_linearSlop;
}  // namespace

BoxCollider2D::~BoxCollider2D() { Detach(); }

// ---- shape and material

void BoxCollider2D::SetSize(Vec2 size) {
    _size = size;
    Reshape();
}

void BoxCollider2D::SetOffset(Vec2 offset) {
    _offset = offset;
    Reshape();
}

void BoxCollider2D::SetIsTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) return;
    _isTrigger = isTrigger;
    Rebuild();
}

void BoxCollider2D::SetDensity(float density) {
    _density = density;
    if (!_fixture) return;
    _fixture->SetDensity(density);
    if (Rigidbody2D* rb = attachedRigidbody()) rb->ApplyMass();
}

void BoxCollider2D::SetFriction(float friction) {
    _friction = friction;
    if (_fixture) _fixture->SetFriction(friction);
}

void BoxCollider2D::SetBounciness(float bounciness) {
    _bounciness = bounciness;
    if (_fixture) _fixture->SetRestitution(bounciness);
}

Rigidbody2D* BoxCollider2D::attachedRigidbody() const {
    if (_fixture) {
        const BodyLink* link = PhysicsWorld::LinkOf(_fixture->GetBody());
        return link ? link->rigidbody : nullptr;
    }
    return sceneObject().GetComponent<Rigidbody2D>();
}

bool BoxCollider2D::OverlapPoint(Vec2 point) const { return _fixture && _fixture->TestPoint(b2Vec2(point.x, point.y)); }

// The box in its body's frame: the body sits at the object's position with the object's plane angle,
// so a half turn about y shows up only as a mirrored offset.
void BoxCollider2D::MakeShape(b2PolygonShape& shape) const {
    const Transform& t = transform();
    const Vec3 s = t.lossyScale();
    const float mirror = t.rotation().halfTurnY ? -1.0f : 1.0f;
    const float hx = std::max(std::fabs(_size.x * s.x) * 0.5f, kMinHalfExtent);
    const float hy = std::max(std::fabs(_size.y * s.y) * 0.5f, kMinHalfExtent);
    shape.SetAsBox(hx, hy, b2Vec2(_offset.x * s.x * mirror, _offset.y * s.y), 0);
}

// ---- fixture

void BoxCollider2D::Attach() {
    if (_fixture) return;
    if (!sceneObject().GetComponent<Rigidbody2D>() && !_link.body) {
        _link.owner = &sceneObject();
        _link.collider = this;
        PhysicsWorld::Get().CreateBody(_link, b2_staticBody, true);
    }
    CreateFixture();
}

void BoxCollider2D::Detach() {
    DestroyFixture();
    PhysicsWorld::Get().DestroyBody(_link);
}

void BoxCollider2D::CreateFixture() {
    b2Body* body = _link.body;
    Rigidbody2D* rb = nullptr;
    if (!body) {
        rb = sceneObject().GetComponent<Rigidbody2D>();
        if (!rb) return;
        body = rb->EnsureBody();
    }
    b2PolygonShape shape;
    MakeShape(shape);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = _density;
    def.friction = _friction;
    def.restitution = _bounciness;
    def.isSensor = _isTrigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _fixture = body->CreateFixture(&def);
    body->SetAwake(true);
    if (rb) rb->ApplyMass();
}

void BoxCollider2D::DestroyFixture() {
    if (!_fixture) return;
    b2Body* body = _fixture->GetBody();
    PhysicsWorld::WakeTouching(*body);
    body->DestroyFixture(_fixture);  // ends its contacts: EndContact runs for each
    _fixture = nullptr;
    const BodyLink* link = PhysicsWorld::LinkOf(body);
    if (link && link->rigidbody) link->rigidbody->ApplyMass();
}

void BoxCollider2D::Rebuild() {
    if (!_fixture) return;
    PhysicsWorld& physics = PhysicsWorld::Get();
    if (physics.locked()) {
        physics.Defer(*this);
        return;
    }
    DestroyFixture();
    CreateFixture();
}

// In place: contacts carry on with the new shape.
void BoxCollider2D::Reshape() {
    if (!_fixture) return;
    b2Body* body = _fixture->GetBody();
    if (PhysicsWorld::Get().locked()) {
        PhysicsWorld::Get().Defer(*this);
        return;
    }
    MakeShape(*static_cast<b2PolygonShape*>(_fixture->GetShape()));
    const BodyLink* link = PhysicsWorld::LinkOf(body);
    if (link && link->rigidbody) link->rigidbody->ApplyMass();
    // Setting the body where it is refreshes its fixtures' bounds in the broad phase.
    PhysicsWorld::WakeTouching(*body);
    body->SetTransform(body->GetPosition(), body->GetAngle());
}

// ---- lifecycle

void BoxCollider2D::OnEnable() { Attach(); }
void BoxCollider2D::OnDisable() { Detach(); }
void BoxCollider2D::OnDestroy() { Detach(); }

}  // namespace engine
