#pragma once
// A control that runs its click handlers on a press and a release over it, while interactable. A
// button made to act on the press runs them when the pointer lands on it instead (a control of timing,
// where the press is the player's moment); its release then does nothing more.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    // Runs the click handlers as a click would (when interactable and active).
    void Press();

    void SetActsOnPress(bool onPress) { _actsOnPress = onPress; }
    bool actsOnPress() const { return _actsOnPress; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

private:
    bool _actsOnPress = false;
};

}  // namespace engine
