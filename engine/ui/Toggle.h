#pragma once
// An on/off control: a click flips it. Its value-changed handlers run only when the value changes;
// its graphic (the check mark) is shown while it is on.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEvent<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    // Sets the value; the handlers run when it changed.
    void SetIsOn(bool on);
    // Sets the value without running the handlers (set-up, restoring a saved value quietly).
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* graphic);

    void OnPointerClick(const PointerEventData& data) override;
    void OnEnable() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool _isOn = true;
    Ref<Graphic> _graphic;
};

}  // namespace engine
