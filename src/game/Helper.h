#pragma once
// Operations shared by the game manager and the called birds: where a called bird appears, where a
// nest lies under the player's bird, and the preload of the bird sprite set.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <vector>

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Pelto {

class Helper {
public:
    Helper() = delete;

    // The resource folder preloaded at every start-up of the game scene.
    static constexpr const char* kBirdSpritePath = "Sprite/birds";

    // The sprites found under kBirdSpritePath by the last preload; empty before it.
    static inline std::vector<engine::SpritePtr> birdSprites;

    // A random point on the border of a rectangle of the camera's visible size centred on the
    // origin, z 0. Draws y, then x, then the edge (left, right, top, bottom), on every call.
    static engine::Vec3 RandOutof2D(const engine::Camera& cam);
    // Nest `index` under the player's bird: its x and z, and Hm / 1.5 + 2 × Hc × index below its
    // centre, Hm and Hc being the drawn heights of the sprite renderers on the two objects.
    static engine::Vec3 CalcTargetNestPos(int index, const engine::Transform& mainbird,
                                          const engine::Transform& calledBird);
    // Loads every sprite under kBirdSpritePath into birdSprites, replacing what was there.
    static void PreloadBirdSprites();
};

}  // namespace Pelto
