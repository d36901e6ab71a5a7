/*
 * Once per frame at most, turns the back action into a press of one button; list order decides,
 * and unset or non-interactable entries are passed over.
 */
#include "ui/BackKey.h"

#include "engine/platform/Input.h"
#include "engine/ui/Button.h"

namespace Pelto {

engine::Button* BackKey::Target() const {
    for (const auto& ref : m_buttons) {
        engine::Button* b = ref.Get();
        if (b && b->IsInteractable()) return b;
    }
    return nullptr;
}

void BackKey::Update() {
    if (!engine::Input::backThisFrame()) return;
    if (engine::Button* b = Target()) b->Press();
}

}  // namespace Pelto
