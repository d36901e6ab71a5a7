#pragma once
// A Box2D body and the transform it follows: what both ways of moving compare against. A Rigidbody2D
// holds one; so does a collider alone on its object (its own static body).
#include "engine/core/Math.h"

class b2Body;

namespace engine {

class BoxCollider2D;
class Rigidbody2D;
class SceneObject;

struct BodyLink {
    b2Body* body = nullptr;
    SceneObject* owner = nullptr;
    Rigidbody2D* rigidbody = nullptr;   // null for the static body of a lone collider
    BoxCollider2D* collider = nullptr;  // the lone collider of a static body
    // The transform's world placement as last synced in either direction.
    Vec3 position;
    Rotation rotation;
    Vec3 scale{1, 1, 1};
    // The body's placement as last synced.
    Vec2 bodyPosition;
    float bodyAngle = 0;  // radians
    int index = -1;       // in the physics world's list of links
    // Transform::GlobalChangeStamp() when the two were last found in step: while no transform up the
    // owner's chain has a newer stamp, nothing moved and the pull is skipped.
    unsigned long syncedStamp = 0;
};

}  // namespace engine
