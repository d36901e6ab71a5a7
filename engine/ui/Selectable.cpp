/*
 * Turns the interactable flag and two pointer flags into one state and tints the target graphic
 * for it. Handlers and setters change their field first and then call ApplyTint, which derives the
 * state afresh, so no state is stored that could go stale.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    // A press ends here, so enabling the control again cannot bring it back as pressed;
    // _pointerInside stays, so it returns highlighted if the pointer is still over it.
    if (!interactable) _pointerDown = false;
    ApplyTint();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    _target = Ref<Graphic>(graphic);
    ApplyTint();
}

void Selectable::SetColors(const ColorBlock& colors) {
    _colors = colors;
    ApplyTint();
}

// The first match wins: a pressed control under the pointer is Pressed, not Highlighted.
Selectable::State Selectable::state() const {
    if (!_interactable) return State::Disabled;
    if (_pointerDown) return State::Pressed;
    if (_pointerInside) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyTint() {
    Graphic* target = _target.Get();
    if (!target) return;
    switch (state()) {
        case State::Normal: target->SetTint(_colors.normal); break;
        case State::Highlighted: target->SetTint(_colors.highlighted); break;
        case State::Pressed: target->SetTint(_colors.pressed); break;
        case State::Disabled: target->SetTint(_colors.disabled); break;
    }
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    _pointerDown = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    _pointerDown = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    _pointerInside = true;
    ApplyTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    _pointerInside = false;
    ApplyTint();
}

void Selectable::Awake() {
    // A target chosen before Awake is kept.
    if (!_target) _target = Ref<Graphic>(sceneObject().GetComponent<Graphic>());
}

void Selectable::OnEnable() { ApplyTint(); }

void Selectable::OnDisable() {
    _pointerDown = false;
    _pointerInside = false;
    ApplyTint();
}

}  // namespace engine
