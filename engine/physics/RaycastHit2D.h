#pragma once
// The first collider a ray met. Read it within the current call; do not keep its pointers.
#include "engine/core/Math.h"

namespace engine {

class BoxCollider2D;
class SceneObject;

struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;  // null: the ray met nothing
    SceneObject* object = nullptr;      // the collider's scene object
    Vec2 point;                         // where the ray entered the collider
    Vec2 normal;                        // the collider's surface normal there
    float distance = 0;                 // from the ray's origin to `point`
    float fraction = 0;                 // distance / the ray's length

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
