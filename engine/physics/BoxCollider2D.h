#pragma once
// A box that collides, or a trigger that reports what enters it. It belongs to the Rigidbody2D of its
// object; without one it has a static body of its own that follows its transform when code moves it.
// Size and offset are in the object's own units, scaled by the transform's lossy scale; a half turn
// about y mirrors the offset. Disabling the collider, or deactivating its object, takes it out of physics.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/BodyLink.h"

class b2Fixture;
class b2PolygonShape;

namespace engine {

class Rigidbody2D;

class BoxCollider2D : public Component {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 size, Vec2 offset = {}, bool isTrigger = false)
        : _size(size), _offset(offset), _isTrigger(isTrigger) {}
    ~BoxCollider2D() override;

    // shape
    Vec2 size() const { return _size; }
    void SetSize(Vec2 size);
    Vec2 offset() const { return _offset; }
    void SetOffset(Vec2 offset);
    // A trigger lets bodies through and reports their entry. Switching, even inside a callback, ends
    // the collider's contacts; the next step begins those that still overlap as the new kind.
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);

    // material
    float density() const { return _density; }  // default 1
    void SetDensity(float density);
    float friction() const { return _friction; }  // default 0.4
    void SetFriction(float friction);
    float bounciness() const { return _bounciness; }  // default 0
    void SetBounciness(float bounciness);

    // The body the collider belongs to, or nullptr for a collider alone on its object.
    Rigidbody2D* attachedRigidbody() const;
    // Whether the collider, as physics has it now, contains the world point.
    bool OverlapPoint(Vec2 point) const;

    // lifecycle
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    void Attach();          // a fixture on the object's body, made when needed
    void Detach();          // no fixture, and no static body of its own
    void CreateFixture();
    void DestroyFixture();
    void Rebuild();         // a new fixture (the kind changed)
    void Reshape();         // the same fixture, new size, offset or scale
    void MakeShape(b2PolygonShape& shape) const;

    Vec2 _size{1, 1};
    Vec2 _offset;
    bool _isTrigger = false;
    float _density = 1;
    float _friction = 0.4f;
    float _bounciness = 0;
    b2Fixture* _fixture = nullptr;
    BodyLink _link;  // its own static body, when there is no Rigidbody2D
};

}  // namespace engine
