#pragma once
// The base of the controls: interactable or not, and the tint of its target graphic for its state
// (normal, under the pointer, pressed, disabled). A control that is not interactable ignores the
// pointer but still covers what lies under it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normal{255, 255, 255, 255};
    Color highlighted{245, 245, 245, 255};
    Color pressed{200, 200, 200, 255};
    Color disabled{200, 200, 200, 128};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // The graphic tinted for the state; the object's own graphic unless set.
    Graphic* targetGraphic() const { return _target.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);

    State state() const;
    // Interactable and active: the pointer reaches it.
    bool IsInteractable() const { return _interactable && isActiveAndEnabled(); }
    bool isPointerDown() const { return _pointerDown; }
    bool isPointerInside() const { return _pointerInside; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void ApplyTint();

private:
    Ref<Graphic> _target;
    ColorBlock _colors;
    bool _interactable = true;
    bool _pointerDown = false;
    bool _pointerInside = false;
};

}  // namespace engine
