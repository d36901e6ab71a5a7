/*
 * Routes both pointer paths through Press, whose interactable check gates onClick.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData& data) {
    // Decided before the base call, which may change state.
    const bool acts = _actsOnPress && IsInteractable();
    Selectable::OnPointerDown(data);
    if (acts) Press();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!_actsOnPress) Press();
}

}  // namespace engine
