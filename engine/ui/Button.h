#pragma once
// A control that runs its click handlers on a press and a release over it, while interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    // Runs the click handlers as a click would (when interactable and active).
    void Press();

    void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace engine
