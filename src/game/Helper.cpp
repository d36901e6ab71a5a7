/*
 * Works out positions from the camera's view and from drawn sprite sizes, and fills the shared
 * sprite list; apart from that list it keeps no state.
 */
#include "game/Helper.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace Pelto {
namespace {

// The drawn height of the sprite renderer on the transform's object; 0 without one.
float DrawnHeight(const engine::Transform& t) {
    const auto* renderer = t.sceneObject().GetComponent<engine::SpriteRenderer>();
    return renderer ? renderer->size().y : 0.0f;
}

}  // namespace

engine::Vec3 Helper::RandOutof2D(const engine::Camera& cam) {
    // The orthographic size is half the visible height: size 5 with aspect 1.6 gives 10 by 16.
    const float h = 2.0f * cam.orthographicSize();
    const float w = h * cam.aspect();
    const float ry = engine::Random::Range(-h / 2, h / 2);
    const float rx = engine::Random::Range(-w / 2, w / 2);
    const engine::Vec3 candidates[4] = {
        {-w / 2, ry, 0},  // left edge
        {w / 2, ry, 0},   // right edge
        {rx, h / 2, 0},   // top edge
        {rx, -h / 2, 0},  // bottom edge
    };
    // The upper bound is left out, so the index runs from 0 to 3.
    return candidates[engine::Random::Range(0, 4)];
}

engine::Vec3 Helper::CalcTargetNestPos(int index, const engine::Transform& mainbird,
                                       const engine::Transform& calledBird) {
    const engine::Vec3 p = mainbird.position();
    const float hm = DrawnHeight(mainbird);
    const float hc = DrawnHeight(calledBird);
    // With hm 1.5, hc 0.5 and index 2, the nest lies 1 + 2 = 3 units below the bird's centre.
    return {p.x, p.y - hm / 1.5f - 2.0f * hc * static_cast<float>(index), p.z};
}

void Helper::PreloadBirdSprites() { birdSprites = engine::Sprites::LoadAll(kBirdSpritePath); }

}  // namespace Pelto
