#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

namespace engine {
namespace {
// A frame's game time summed from float steps may fall a hair short of a whole fixed step.
constexpr double kStepEpsilon = 1e-6;

// The newest change stamp of a transform and its ancestors.
unsigned long ChainStamp(const Transform& t) {
    unsigned long newest = 0;
    for (const Transform* p = &t; p; p = p->parent()) newest = std::max(newest, p->changeStamp());
    return newest;
}
}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: a component ended by the World's own static destruction still finds it.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld() {
    RenewWorld();
    _pairs.reserve(64);
    _deliveries.reserve(64);
}

// A Box2D world carries history even when empty (its broad-phase tree, its last step): an empty one
// is replaced before it takes a body, so a scene built after a reset replays exactly.
void PhysicsWorld::RenewWorld() {
    const b2Vec2 g = _world ? _world->GetGravity() : b2Vec2(kDefaultGravity.x, kDefaultGravity.y);
    _world = std::make_unique<b2World>(g);
    _world->SetContactListener(this);
    _world->SetAllowSleeping(true);
    _worldUsed = false;
}

// ---- settings

void PhysicsWorld::ResetSettings() {
    SetGravity(kDefaultGravity);
    velocityIterations = kDefaultVelocityIterations;
    positionIterations = kDefaultPositionIterations;
    maxStepsPerFrame = kDefaultMaxStepsPerFrame;
    _accumulator = 0;
    _steps = 0;
    _deferred.clear();
}

Vec2 PhysicsWorld::gravity() const {
    const b2Vec2 g = _world->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 g) {
    _world->SetGravity(b2Vec2(g.x, g.y));
    for (b2Body* b = _world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

// ---- bodies

b2Body* PhysicsWorld::CreateBody(BodyLink& link, b2BodyType type, bool enabled) {
    ENGINE_ASSERT(!link.body, "a physics body is made twice for \"{}\"; destroy the old one first",
                  link.owner ? link.owner->name() : std::string("?"));
    ENGINE_ASSERT(!locked(), "a physics body cannot be made while Box2D steps; make it from a callback instead");
    if (_worldUsed && _world->GetBodyCount() == 0) RenewWorld();
    _worldUsed = true;
    const Transform& t = link.owner->transform();
    link.position = t.position();
    link.rotation = t.rotation();
    link.scale = t.lossyScale();
    link.syncedStamp = Transform::GlobalChangeStamp();
    b2BodyDef def;
    def.type = type;
    def.position.Set(link.position.x, link.position.y);
    def.angle = link.rotation.PlaneAngle() * kRadiansPerDegree;
    def.enabled = enabled;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link);
    link.body = _world->CreateBody(&def);
    link.bodyPosition = {def.position.x, def.position.y};
    link.bodyAngle = def.angle;
    link.index = static_cast<int>(_links.size());
    _links.push_back(&link);
    return link.body;
}

void PhysicsWorld::DestroyBody(BodyLink& link) {
    if (!link.body) return;
    ENGINE_ASSERT(!locked(), "a physics body cannot be destroyed while Box2D steps");
    WakeTouching(*link.body);
    _world->DestroyBody(link.body);  // ends its contacts: EndContact runs for each
    link.body = nullptr;
    if (link.index >= 0) {
        // Keep the order of the others: the step visits links in a fixed order, so runs replay.
        _links.erase(_links.begin() + link.index);
        for (size_t i = static_cast<size_t>(link.index); i < _links.size(); ++i) _links[i]->index = static_cast<int>(i);
        link.index = -1;
    }
}

void PhysicsWorld::WakeTouching(b2Body& body) {
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next) e->other->SetAwake(true);
    body.SetAwake(true);
}

// Box2D only updates contacts with an awake moving body on one side: a static body put by code onto
// a sleeping one (a trigger that follows the camera) would never meet it.
void PhysicsWorld::WakeOverlapping(b2Body& body) {
    struct Wake final : b2QueryCallback {
        const b2Body* self;
        bool ReportFixture(b2Fixture* fixture) override {
            b2Body* other = fixture->GetBody();
            if (other != self && other->GetType() != b2_staticBody && !other->IsAwake()) other->SetAwake(true);
            return true;
        }
    } wake;
    wake.self = &body;
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) _world->QueryAABB(&wake, f->GetAABB(i));
    }
}

BodyLink* PhysicsWorld::LinkOf(b2Body* body) {
    return body ? reinterpret_cast<BodyLink*>(body->GetUserData().pointer) : nullptr;
}

BoxCollider2D* PhysicsWorld::ColliderOf(b2Fixture* fixture) {
    return fixture ? reinterpret_cast<BoxCollider2D*>(fixture->GetUserData().pointer) : nullptr;
}

void PhysicsWorld::Defer(BoxCollider2D& collider) {
    for (const auto& r : _deferred) {
        if (r == &collider) return;
    }
    _deferred.emplace_back(&collider);
}

void PhysicsWorld::ApplyDeferred() {
    if (_deferred.empty()) return;
    _deferredRunning.clear();
    std::swap(_deferred, _deferredRunning);
    for (auto& r : _deferredRunning) {
        if (BoxCollider2D* c = r.Get()) c->Rebuild();
    }
    _deferredRunning.clear();
}

// ---- the two ways of moving

// Code moved the transform (or a parent): the body goes where the transform is. A dynamic body keeps
// its velocity only along the axes the code left alone.
void PhysicsWorld::PullFromTransform(BodyLink& link) {
    const Transform& t = link.owner->transform();
    // Nothing up the chain was set since the last sync: the placement is the one already pulled.
    if (ChainStamp(t) <= link.syncedStamp) return;
    link.syncedStamp = Transform::GlobalChangeStamp();
    const Vec3 p = t.position();
    const Rotation r = t.rotation();
    const Vec3 s = t.lossyScale();
    const bool movedX = p.x != link.position.x;
    const bool movedY = p.y != link.position.y;
    const bool turned = !(r == link.rotation);
    const bool reshape = !(s == link.scale) || r.halfTurnY != link.rotation.halfTurnY;
    link.position = p;
    link.rotation = r;
    link.scale = s;
    if (reshape) {
        if (link.collider) {
            link.collider->Reshape();
        } else {
            for (b2Fixture* f = link.body->GetFixtureList(); f; f = f->GetNext()) {
                if (BoxCollider2D* c = ColliderOf(f)) c->Reshape();
            }
        }
    }
    if (!movedX && !movedY && !turned) return;
    b2Body& body = *link.body;
    const b2Vec2 at = body.GetPosition();
    const b2Vec2 to(movedX ? p.x : at.x, movedY ? p.y : at.y);
    const float angle = turned ? r.PlaneAngle() * kRadiansPerDegree : body.GetAngle();
    WakeTouching(body);
    body.SetTransform(to, angle);
    if (body.GetType() == b2_staticBody) WakeOverlapping(body);
    if (body.GetType() == b2_dynamicBody) {
        b2Vec2 v = body.GetLinearVelocity();
        if (movedX) v.x = 0;
        if (movedY) v.y = 0;
        body.SetLinearVelocity(v);
        if (turned) body.SetAngularVelocity(0);
    }
    link.bodyPosition = {to.x, to.y};
    link.bodyAngle = angle;
}

// The body moved in the step: the transform follows (x and y, the angle unless rotation is frozen).
void PhysicsWorld::PushToTransform(BodyLink& link) {
    const b2Body& body = *link.body;
    const b2Vec2 at = body.GetPosition();
    const float angle = body.GetAngle();
    const bool moved = at.x != link.bodyPosition.x || at.y != link.bodyPosition.y;
    const bool turned = angle != link.bodyAngle && !link.rigidbody->freezeRotation();
    if (!moved && !turned) return;
    Transform& t = link.owner->transform();
    if (moved) t.SetPosition({at.x, at.y, t.position().z});
    if (turned) {
        const bool mirrored = t.rotation().halfTurnY;
        const float degrees = angle * kDegreesPerRadian;
        t.SetRotation({mirrored, mirrored ? -degrees : degrees});
    }
    link.position = t.position();
    link.rotation = t.rotation();
    link.bodyPosition = {at.x, at.y};
    link.bodyAngle = angle;
    link.syncedStamp = Transform::GlobalChangeStamp();
}

void PhysicsWorld::SyncTransforms() {
    if (_stepping) return;
    ApplyDeferred();
    // No transform anywhere was set since the last full pull: every body is where it was.
    if (Transform::GlobalChangeStamp() == _pulledStamp) return;
    for (size_t i = 0; i < _links.size(); ++i) PullFromTransform(*_links[i]);
    _pulledStamp = Transform::GlobalChangeStamp();
}

// ---- stepping

void PhysicsWorld::Simulate(float deltaTime) {
    const double dt = Time::fixedDeltaTime();
    if (dt <= 0) return;
    if (deltaTime > 0) _accumulator += deltaTime;
    int steps = 0;
    while (_accumulator + kStepEpsilon >= dt && steps < maxStepsPerFrame) {
        Step(static_cast<float>(dt));
        _accumulator -= dt;
        ++steps;
    }
    // A frame too long for the step budget drops its backlog rather than spiral.
    if (_accumulator + kStepEpsilon >= dt) _accumulator = 0;
    if (_accumulator < 0) _accumulator = 0;
}

void PhysicsWorld::Step(float dt) {
    ENGINE_ASSERT(!_stepping && !_dispatching,
                  "Physics2D::Step runs inside a physics callback; let the frame run the next step instead");
    if (_stepping || _dispatching) return;
    _stepping = true;
    ApplyDeferred();
    for (size_t i = 0; i < _links.size(); ++i) PullFromTransform(*_links[i]);
    _pulledStamp = Transform::GlobalChangeStamp();
    for (BodyLink* link : _links) {
        if (link->rigidbody) link->rigidbody->BeforeStep();
    }
    _world->Step(dt, velocityIterations, positionIterations);
    for (BodyLink* link : _links) {
        if (!link->rigidbody || !link->body->IsEnabled()) continue;
        link->rigidbody->AfterStep();
        if (link->body->GetType() != b2_staticBody) PushToTransform(*link);
    }
    ++_steps;
    _stepping = false;
    ApplyDeferred();
    Dispatch();
}

// ---- contacts

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    _pairs.push_back({contact, Ref<BoxCollider2D>(ColliderOf(fa)), Ref<BoxCollider2D>(ColliderOf(fb)),
                      fa->IsSensor() || fb->IsSensor(), true, false});
}

void PhysicsWorld::EndContact(b2Contact* contact) {
    auto it = std::find_if(_pairs.begin(), _pairs.end(), [&](const Pair& p) { return p.contact == contact; });
    if (it != _pairs.end()) {
        if (it->fresh && _stepping) {
            // Began and ended in one step (a fast body through a thin trigger): its begin still counts.
            it->contact = nullptr;
            it->ended = true;
        } else {
            _pairs.erase(it);
        }
    }
    if (_dispatching) {
        for (auto& d : _deliveries) {
            if (d.contact == contact) d.ended = true;
        }
    }
}

// Callbacks run after the step, from a copy: a handler that changes a collider ends contacts, and
// deliveries of contacts ended that way are dropped.
void PhysicsWorld::Dispatch() {
    _deliveries.clear();
    for (Pair& p : _pairs) {
        if (p.fresh) {
            p.fresh = false;
            _deliveries.push_back({p.contact, p.a, p.b, p.trigger ? Kind::Trigger : Kind::Enter, false});
        } else if (!p.trigger) {
            _deliveries.push_back({p.contact, p.a, p.b, Kind::Stay, false});
        }
    }
    _pairs.erase(std::remove_if(_pairs.begin(), _pairs.end(), [](const Pair& p) { return p.ended; }), _pairs.end());
    if (_deliveries.empty()) return;
    _dispatching = true;
    for (size_t i = 0; i < _deliveries.size(); ++i) {
        if (_deliveries[i].ended) continue;
        const Kind kind = _deliveries[i].kind;
        BoxCollider2D* a = _deliveries[i].a.Get();
        BoxCollider2D* b = _deliveries[i].b.Get();
        if (!a || !b) continue;
        Ref<SceneObject> oa(&a->sceneObject());
        Ref<SceneObject> ob(&b->sceneObject());
        Deliver(kind, *oa, *ob);
        if (oa && ob) Deliver(kind, *ob, *oa);
    }
    _dispatching = false;
    _deliveries.clear();
}

void PhysicsWorld::Deliver(Kind kind, SceneObject& self, SceneObject& other) {
    Ref<SceneObject> selfRef(&self), otherRef(&other);
    for (size_t i = 0; i < self.components().size(); ++i) {
        if (!selfRef || !otherRef) return;
        Component& c = *self.components()[i];
        if (!c.isActiveAndEnabled()) continue;
        switch (kind) {
            case Kind::Enter: c.OnCollisionEnter(other); break;
            case Kind::Stay: c.OnCollisionStay(other); break;
            case Kind::Trigger: c.OnTriggerEnter(other); break;
        }
    }
}

}  // namespace engine
