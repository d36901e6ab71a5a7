/*
 * Keeps a value within a range, shows it through the anchors or fill amount of the fill and the
 * handle, and sets it from the pointer. Value changes go through Set, which constrains, stores,
 * redraws and then notifies. Pointer input takes the opposite path to drawing: canvas point, local
 * point, fraction along the axis, value.
 */
#include "engine/ui/Slider.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

// NaN is replaced first because clamping and rounding cannot be relied on to remove it, and a
// stored NaN would never equal itself in Set, so each call would count as a change.
float Slider::Constrain(float v) const {
    if (std::isnan(v)) v = _min;
    v = Clamp(v, _min, _max);
    if (_wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float v, bool notify) {
    v = Constrain(v);
    if (v == _value) {
        // The value can stay while its place moves: 5 in 0..10 sits at 0.5, but after SetRange(0,
        // 20) it sits at 0.25. So redraw, but run no handlers.
        UpdateVisuals();
        return;
    }
    _value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(_value);
}

// An empty range would divide by zero, so it counts as 0.
float Slider::normalizedValue() const { return _max == _min ? 0.0f : Clamp01((_value - _min) / (_max - _min)); }

void Slider::SetNormalizedValue(float value) { SetValue(Lerp(_min, _max, Clamp01(value))); }

void Slider::SetRange(float min, float max) {
    if (max < min) max = min;
    _min = min;
    _max = max;
    // Setting the current value again pulls it into the new range: 5 becomes 3 when the range
    // shrinks to 0..3, and the handlers run.
    SetValue(_value);
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    SetValue(_value);
}

void Slider::SetDirection(Direction direction) {
    _direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* fill) {
    _fill = Ref<RectTransform>(fill);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    _handle = Ref<RectTransform>(handle);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool horizontal = _direction == Direction::LeftToRight || _direction == Direction::RightToLeft;
    const bool reversed = _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = _fill.Get()) {
        Image* image = fill->sceneObject().GetComponent<Image>();
        // An image with a fill method shows the value by itself, so its rectangle is left alone.
        if (image && image->fillMethod() != Image::FillMethod::None) {
            image->SetFillAmount(n);
        } else {
            Vec2 min{0, 0}, max{1, 1};
            // The fill grows from the end where the value is lowest: at n = 0.25 it spans 0..0.25
            // of its parent, or 0.75..1 when reversed.
            if (reversed) {
                (axis == 0 ? min.x : min.y) = 1 - n;
            } else {
                (axis == 0 ? max.x : max.y) = n;
            }
            fill->SetAnchors(min, max);
        }
    }
    if (RectTransform* handle = _handle.Get()) {
        const float at = reversed ? 1 - n : n;
        Vec2 min{0, 0}, max{1, 1};
        (axis == 0 ? min.x : min.y) = at;
        (axis == 0 ? max.x : max.y) = at;
        handle->SetAnchors(min, max);
    }
}

void Slider::SetFromPointer(Vec2 canvasPoint) {
    // Measured along the area the fill (or else the handle) moves in, or the slider itself.
    const RectTransform* area = nullptr;
    // The parent is measured, not the fill itself, because the fill's own rectangle changes with
    // the value.
    if (const RectTransform* fill = _fill.Get()) area = fill->parentRect();
    if (!area) {
        if (const RectTransform* handle = _handle.Get()) area = handle->parentRect();
    }
    if (!area) area = AsRectTransform(&transform());
    if (!area) return;
    Vec2 local;
    if (!RectTransform::CanvasPointToLocal(*area, canvasPoint, local)) return;
    const UIRect r = area->rect();
    const bool horizontal = _direction == Direction::LeftToRight || _direction == Direction::RightToLeft;
    const float length = horizontal ? r.width : r.height;
    if (length <= 0) return;
    float n = horizontal ? (local.x - r.x) / length : (local.y - r.y) / length;
    // Mirrors the fraction, matching what UpdateVisuals does when drawing. Points beyond either
    // end give n outside 0..1, which SetNormalizedValue clamps.
    if (_direction == Direction::RightToLeft || _direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    // A drag counts only after an accepted press; disabling the control clears that press, so the
    // drag stays dead until the next one.
    if (IsInteractable() && isPointerDown()) SetFromPointer(data.position);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

}  // namespace engine
