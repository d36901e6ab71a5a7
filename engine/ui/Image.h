#pragma once
// A sprite stretched over the rectangle (or a plain colour when there is none), optionally keeping
// the sprite's aspect, and optionally showing only a part of it: a fill growing from one edge
// (horizontal, vertical) or sweeping round the centre (radial).
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };
    // Horizontal: Left, Right; Vertical: Bottom, Top; Radial360: Bottom, Right, Top, Left.
    enum FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    const SpritePtr& sprite() const { return _sprite; }
    void SetSprite(SpritePtr sprite) { _sprite = std::move(sprite); }
    // Fits the sprite inside the rectangle with its own aspect, placed by the pivot.
    bool preserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }

    // fill
    FillMethod fillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    int fillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    // Radial fills sweep clockwise from their origin unless told otherwise.
    bool fillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    // The shown part, kept within 0 and 1 (a value that is not a number gives 0).
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);

    // The part of the rectangle the sprite is drawn into (the whole rectangle, or the aspect fit).
    UIRect drawRect() const;

    void Draw(CanvasPainter& painter, const Canvas& canvas) const override;

private:
    SpritePtr _sprite;
    bool _preserveAspect = false;
    FillMethod _fillMethod = FillMethod::None;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1;
};

// The triangle fan of a radial fill over the unit square (−1..1 on both axes, y up): the centre
// then up to six points on the square's edge. Returns the point count; 0 when nothing shows.
int RadialFillFan(float amount, int origin, bool clockwise, Vec2 (&points)[7]);

}  // namespace engine
