/*
 * Shrinks the control's rectangle on a press and restores the remembered scale on release or
 * disable. The held flag guards that memory: while it is set, Start does not read the scale again,
 * so the shrunken size is never taken for the control's own.
 */
#include "ui/ButtonController.h"

#include "audio/AudioMgr.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Pelto {

void ButtonController::Awake() {
    if (!trans) trans = dynamic_cast<engine::RectTransform*>(&transform());
    _TakeScale();
}

void ButtonController::Start() {
    if (!_held) _TakeScale();
}

void ButtonController::OnDisable() {
    if (!_held) return;
    _held = false;
    if (engine::RectTransform* t = trans.Get()) t->SetLocalScale(startVec);
}

void ButtonController::_TakeScale() {
    if (engine::RectTransform* t = trans.Get()) startVec = t->localScale();
}

void ButtonController::OnPointerDown(const engine::PointerEventData&) {
    _held = true;
    if (m_click) AudioMgr::Answer("Click");
    // Scaled from startVec, not from the current scale, so a repeated press cannot compound: 1
    // gives 0.9 again, not 0.81.
    if (engine::RectTransform* t = trans.Get()) t->SetLocalScale(startVec * 0.9f);
}

void ButtonController::OnPointerUp(const engine::PointerEventData&) {
    _held = false;
    if (engine::RectTransform* t = trans.Get()) t->SetLocalScale(startVec);
}

void ButtonController::OnPointerExit(const engine::PointerEventData&) {}

void ButtonController::OnPointerEnter(const engine::PointerEventData&) {}

}  // namespace Pelto
