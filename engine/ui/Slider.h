#pragma once
// A value between a minimum and a maximum, shown by a fill rectangle stretched over the part of its
// parent that the value covers (or, when the fill carries a filled Image, by its fill amount) and a
// handle at the value. While interactable, pressing and dragging along it sets the value.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UIEvent<float> onValueChanged;

    float value() const { return _value; }
    // Clamped to min..max (and rounded when whole numbers); the handlers run when it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    float minValue() const { return _min; }
    float maxValue() const { return _max; }
    // Keeps the value within the new range (handlers run if it moves).
    void SetRange(float min, float max);
    bool wholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);
    Direction direction() const { return _direction; }
    void SetDirection(Direction direction);

    RectTransform* fillRect() const { return _fill.Get(); }
    void SetFillRect(RectTransform* fill);
    RectTransform* handleRect() const { return _handle.Get(); }
    void SetHandleRect(RectTransform* handle);

    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEnable() override;

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 canvasPoint);

    float _min = 0, _max = 1, _value = 0;
    bool _wholeNumbers = false;
    Direction _direction = Direction::LeftToRight;
    Ref<RectTransform> _fill;
    Ref<RectTransform> _handle;
};

}  // namespace engine
