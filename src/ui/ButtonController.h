#pragma once
// Press feedback: the control shrinks to nine tenths of its size while it is held and comes back to
// its own size on release, also when the pointer was dragged off it first. The press sounds "Click"
// at once, as the finger lands (a control hidden by its own click would be gone by the release).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class RectTransform;
}

namespace Pelto {

class ButtonController : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerExitHandler,
                         public engine::IPointerEnterHandler {
public:
    // ---- set up in the scene (the object's own rectangle when unset)
    engine::Ref<engine::RectTransform> trans;
    // The control's own scale.
    engine::Vec3 startVec{1, 1, 1};
    // Whether a press sounds the "Click" answer (off for controls whose answer is a sound of its own).
    bool m_click = true;

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    void OnPointerExit(const engine::PointerEventData& eventData) override;
    void OnPointerEnter(const engine::PointerEventData& eventData) override;

    // The scale is taken at creation already, so that a press in the frame a control appears (before
    // its start) does not shrink it from nothing; start takes it again unless the control is held.
    void Awake() override;
    void Start() override;
    // A control hidden while held comes back at its own size.
    void OnDisable() override;

private:
    void _TakeScale();
    bool _held = false;
};

}  // namespace Pelto
