#pragma once
// The double-gold offer at the finish: taking it asks for a rewarded video and doubles the finish
// gold through the reward dispatcher; declining collects as it is. Either answer hides the offer and
// starts the collection of the stacked birds at once.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace Pelto {

class DoubleTimesPanel : public engine::Component {
public:
    // ---- set up in the scene; either may be left unset
    engine::Ref<engine::Button> m_DoubleButton;
    engine::Ref<engine::Button> m_cancelButton;

    void OnDoubleClick();
    void OnCanCelClick();

    // Binds the buttons that are set.
    void Awake() override;
};

}  // namespace Pelto
