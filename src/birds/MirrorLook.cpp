/*
 * Copies the sprite and both flips from the object's own renderer to m_look every frame.
 */
#include "birds/MirrorLook.h"

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"

namespace Pelto {

void MirrorLook::Awake() {
    // Alpha 0 hides this renderer but leaves its sprite readable for Update to copy.
    if (auto* own = sceneObject().GetComponent<engine::SpriteRenderer>()) own->SetColor({255, 255, 255, 0});
}

void MirrorLook::Update() {
    const auto* own = sceneObject().GetComponent<engine::SpriteRenderer>();
    engine::SpriteRenderer* look = m_look.Get();
    if (!own || !look) return;
    if (look->sprite() != own->sprite()) look->SetSprite(own->sprite());
    look->SetFlipX(own->flipX());
    look->SetFlipY(own->flipY());
}

}  // namespace Pelto
