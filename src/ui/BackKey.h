#pragma once
// The back action (Escape, a phone's back key) presses the first of its buttons that a finger could
// press now: shown and interactable. In the game scene: the message box's no, the shop's back, the
// guide's close, then the title's quit.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Button;
}

namespace Pelto {

class BackKey : public engine::Component {
public:
    // ---- set up in the scene, first choice first
    std::vector<engine::Ref<engine::Button>> m_buttons;

    // The button back would press now, or nullptr.
    engine::Button* Target() const;

    void Update() override;
};

}  // namespace Pelto
