#pragma once
// Draws its object's sprite through another, larger renderer (a child), while the object's own
// renderer keeps the size the game measures with and draws nothing itself: a called bird is drawn
// big enough that the stack of nests two bird heights apart reads as a tower.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SpriteRenderer;
}

namespace Pelto {

class MirrorLook : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> m_look;

    void Awake() override;
    void Update() override;
};

}  // namespace Pelto
