/*
 * Turns a sprite, its size in world units and the object's transform into at most one textured
 * copy on screen. Draw scales the size to pixels through the camera, drops what would not show,
 * then asks the renderer for a picture of the covered size. No texture is kept here: each draw
 * asks for it again.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace engine {

SpriteRenderer::SpriteRenderer() = default;
SpriteRenderer::SpriteRenderer(SpritePtr sprite) : _sprite(std::move(sprite)) {}

// A natural size of 200 by 100 pixels gives 2 by 1 world units.
Vec2 SpriteRenderer::size() const {
    if (_sizeSet || !_sprite) return _size;
    return _sprite->naturalSize / kPixelsPerUnit;
}

void SpriteRenderer::SetSize(Vec2 worldSize) {
    _size = worldSize;
    _sizeSet = true;
}

Vec2 SpriteRenderer::worldSize() const {
    const Vec2 s = size();
    const Vec3 scale = transform().lossyScale();
    return {std::fabs(s.x * scale.x), std::fabs(s.y * scale.y)};
}

void SpriteRenderer::Draw(const Camera& camera) const {
    if (!_sprite || _color.a == 0) return;
    Renderer& renderer = Renderer::Get();
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    const Vec2 s = size();
    const float ppu = camera.pixelsPerUnit();
    const float w = std::fabs(s.x * scale.x) * ppu;
    const float h = std::fabs(s.y * scale.y) * ppu;
    if (w < 0.5f || h < 0.5f) return;
    const Vec3 centre = camera.WorldToScreenPoint(t.position());
    // Off the view, with room for any turn.
    const Vec2 out = renderer.outputSize();
    // Half the diagonal is the farthest a corner gets from the centre at any angle: 30 by 40
    // pixels reach 25.
    const float reach = 0.5f * std::sqrt(w * w + h * h);
    if (centre.x + reach < 0 || centre.y + reach < 0 || centre.x - reach > out.x || centre.y - reach > out.y) return;

    const Rotation r = t.rotation();
    // Mirrorings cancel in pairs: a flipped sprite with a negative x scale shows unmirrored.
    const bool mirrorX = (_flipX != r.halfTurnY) != (scale.x < 0);
    const bool mirrorY = _flipY != (scale.y < 0);
    const int pw = Renderer::CoveredPixels(w);
    const int ph = Renderer::CoveredPixels(h);
    // A width of 0.8 passes the half-pixel test above but truncates to 0 whole pixels.
    if (pw < 1 || ph < 1) return;
    // Counter-clockwise in the world is clockwise on a y-down screen.
    const float angle = -r.PlaneAngle();
    const RectF dst{centre.x - w / 2, centre.y - h / 2, w, h};
    if (angle == 0) {
        // Unturned: the picture is made mirrored, and copied as it is.
        renderer.DrawTexture(renderer.SpriteTexture(*_sprite, pw, ph, mirrorX, mirrorY), dst, 0, false, false, _color);
    } else {
        renderer.DrawTexture(renderer.SpriteTexture(*_sprite, pw, ph), dst, angle, mirrorX, mirrorY, _color);
    }
}

}  // namespace engine
