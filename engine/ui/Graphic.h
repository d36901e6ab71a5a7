#pragma once
// A UI component that draws into its rectangle and can be hit by the pointer. The object must have a
// RectTransform. Drawn colour = colour × the tint a Selectable gives it (pressed, disabled).
#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasPainter.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

// Component-wise product of two colours.
Color Multiply(Color a, Color b);

class Graphic : public Component {
public:
    Color color() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Only raycast targets are hit by the pointer; they also cover what lies under them.
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    // Set by a Selectable for its state; white by default.
    Color tint() const { return _tint; }
    void SetTint(Color tint) { _tint = tint; }
    Color drawColor() const { return Multiply(_color, _tint); }

    // The object's RectTransform, or nullptr when it has a plain Transform.
    RectTransform* rectTransform() const;

    // Is the canvas point on this graphic? (Its rectangle, as drawn.)
    virtual bool Raycast(Vec2 canvasPoint) const;
    // Draws the graphic onto the canvas's output.
    virtual void Draw(CanvasPainter& painter, const Canvas& canvas) const = 0;

    void Awake() override;

protected:
    // Where a part of the rectangle (in its own space) lands on the output.
    PixelQuad PixelPlacement(const Canvas& canvas, UIRect local) const;
    // Where a point of the rectangle's own space lands on the output, in pixels.
    Vec2 LocalToPixels(const Canvas& canvas, Vec2 local) const;
    // Output pixels per unit of the rectangle's own space, vertically (its scales included).
    float PixelsPerLocalUnit(const Canvas& canvas) const;

private:
    Color _color = Color::White();
    Color _tint = Color::White();
    bool _raycastTarget = true;
};

}  // namespace engine
