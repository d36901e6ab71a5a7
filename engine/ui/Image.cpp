#include "engine/ui/Image.h"

#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kEps = 1e-4f;

// The point where a ray from the centre of the square −1..1 at `degrees` meets its edge.
Vec2 EdgePoint(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    const float m = std::fabs(c) > std::fabs(s) ? std::fabs(c) : std::fabs(s);
    return {c / m, s / m};
}

float StartAngle(int origin) {
    switch (origin) {
        case Image::RadialRight: return 0;
        case Image::RadialTop: return 90;
        case Image::RadialLeft: return 180;
        default: return -90;  // bottom
    }
}

// The radial origin a quarter turn on from `origin` in the sweep's direction.
int NextQuarter(int origin, bool clockwise) {
    // Counter-clockwise: bottom, right, top, left; clockwise the other way round.
    return clockwise ? (origin + 3) % 4 : (origin + 1) % 4;
}

// The quadrant a quarter sweep from `origin` covers, as 0..1 of the picture across and down.
RectF Quadrant(int origin, bool clockwise) {
    const int next = NextQuarter(origin, clockwise);
    // Of two neighbouring axis directions one is across and one up or down: they name the quadrant.
    const bool right = origin == Image::RadialRight || next == Image::RadialRight;
    const bool top = origin == Image::RadialTop || next == Image::RadialTop;
    return {right ? 0.5f : 0.0f, top ? 0.0f : 0.5f, 0.5f, 0.5f};
}

// A part of a picture of `w` × `h` pixels (0..1 across and down) copied unscaled onto the same part
// of `rect`, in whole pixels.
void CopyPart(CanvasPainter& painter, const Texture* texture, int w, int h, RectF rect, RectF part, Color color) {
    const int c0 = static_cast<int>(std::lround(part.x * static_cast<float>(w)));
    const int c1 = static_cast<int>(std::lround((part.x + part.w) * static_cast<float>(w)));
    const int r0 = static_cast<int>(std::lround(part.y * static_cast<float>(h)));
    const int r1 = static_cast<int>(std::lround((part.y + part.h) * static_cast<float>(h)));
    if (c1 <= c0 || r1 <= r0) return;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    painter.DrawTexturePart(texture, {static_cast<float>(c0) / fw, static_cast<float>(r0) / fh,
                                      static_cast<float>(c1 - c0) / fw, static_cast<float>(r1 - r0) / fh},
                            {rect.x + static_cast<float>(c0), rect.y + static_cast<float>(r0),
                             static_cast<float>(c1 - c0), static_cast<float>(r1 - r0)},
                            color);
}

}  // namespace

void Image::SetFillAmount(float amount) { _fillAmount = std::isnan(amount) ? 0.0f : Clamp01(amount); }

int RadialFillFan(float amount, int origin, bool clockwise, Vec2 (&points)[7]) {
    if (std::isnan(amount) || amount <= 0) return 0;
    amount = Clamp01(amount);
    const float start = StartAngle(origin);
    const float dir = clockwise ? -1.0f : 1.0f;
    const float sweep = 360.0f * amount;
    int n = 0;
    points[n++] = {0, 0};
    points[n++] = EdgePoint(start);
    // The corners of the square (at 45° + k·90°) passed on the way, in the order of the sweep.
    const float firstStep = clockwise ? std::floor((start - 45.0f) / 90.0f) : std::ceil((start - 45.0f) / 90.0f);
    float corner = firstStep * 90.0f + 45.0f;
    if ((corner - start) * dir <= kEps) corner += dir * 90.0f;
    while ((corner - start) * dir < sweep - kEps && n < 6) {
        points[n++] = EdgePoint(corner);
        corner += dir * 90.0f;
    }
    points[n++] = EdgePoint(start + dir * sweep);
    return n;
}

UIRect Image::drawRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    UIRect r = rt->rect();
    if (!_preserveAspect || !_sprite || _sprite->naturalSize.x <= 0 || _sprite->naturalSize.y <= 0 ||
        r.width <= 0 || r.height <= 0) {
        return r;
    }
    const float spriteAspect = _sprite->naturalSize.x / _sprite->naturalSize.y;
    const float rectAspect = r.width / r.height;
    const Vec2 pivot = rt->pivot();
    if (spriteAspect > rectAspect) {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::Draw(CanvasPainter& painter, const Canvas& canvas) const {
    const Color color = drawColor();
    if (color.a == 0) return;
    const UIRect r = drawRect();
    if (r.width <= 0 || r.height <= 0) return;
    const bool filled = _fillMethod != FillMethod::None;
    if (filled && _fillAmount <= 0) return;

    const PixelQuad quad = PixelPlacement(canvas, r);
    if (quad.rect.w < 0.5f || quad.rect.h < 0.5f) return;
    // Pictures at exactly the pixels the copy covers: a picture of another size is stretched at every copy.
    const int pw = Renderer::CoveredPixels(quad.rect.w);
    const int ph = Renderer::CoveredPixels(quad.rect.h);
    if (pw < 1 || ph < 1) return;
    const Texture* texture = _sprite ? painter.SpriteTexture(*_sprite, pw, ph) : nullptr;
    if (_sprite && !texture) return;

    if (!filled || _fillAmount >= 1) {
        if (texture && quad.angleDegrees == 0 && (quad.flipX || quad.flipY)) {
            if (const Texture* mirrored = painter.MirroredSpriteTexture(*_sprite, pw, ph, quad.flipX, quad.flipY)) {
                painter.DrawTexture(mirrored, quad.rect, 0, false, false, color);
                return;
            }
        }
        if (texture) {
            painter.DrawTexture(texture, quad.rect, quad.angleDegrees, quad.flipX, quad.flipY, color);
        } else if (quad.angleDegrees == 0) {
            painter.FillRect(quad.rect, color);
        } else {
            // A turned plain rectangle: two triangles.
            const Vec2 c[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
            Vertex v[4];
            for (int i = 0; i < 4; ++i) v[i] = {LocalToPixels(canvas, c[i]), color, {0, 0}};
            static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
            painter.DrawGeometry(nullptr, v, 4, kQuad, 6);
        }
        return;
    }

    // Maps a point of the unit square (0..1 across, 0..1 up) onto the rectangle and the texture.
    auto vertex = [&](float u, float v) {
        return Vertex{LocalToPixels(canvas, {r.x + u * r.width, r.y + v * r.height}), color, {u, 1 - v}};
    };
    const float a = _fillAmount;
    // An unturned picture is clipped, not drawn as triangles (which the software renderer samples
    // pixel by pixel): the filled share is copied as parts of the picture.
    const bool clip = texture && quad.angleDegrees == 0 && !quad.flipX && !quad.flipY;
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        if (_fillMethod == FillMethod::Horizontal) {
            if (_fillOrigin == Right) u0 = 1 - a; else u1 = a;
        } else {
            if (_fillOrigin == Top) v0 = 1 - a; else v1 = a;
        }
        if (clip) {
            CopyPart(painter, texture, pw, ph, quad.rect, {u0, 1 - v1, u1 - u0, v1 - v0}, color);
            return;
        }
        const Vertex v[4] = {vertex(u0, v0), vertex(u0, v1), vertex(u1, v1), vertex(u1, v0)};
        static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
        painter.DrawGeometry(texture, v, 4, kQuad, 6);
        return;
    }

    // Whole quarters of the sweep are quadrants of the picture; the rest is a fan.
    int origin = _fillOrigin;
    float rest = a;
    if (clip) {
        while (rest >= 0.25f - kEps) {
            CopyPart(painter, texture, pw, ph, quad.rect, Quadrant(origin, _fillClockwise), color);
            origin = NextQuarter(origin, _fillClockwise);
            rest -= 0.25f;
        }
        if (rest <= kEps) return;
    }
    Vec2 fan[7];
    const int n = RadialFillFan(rest, origin, _fillClockwise, fan);
    if (n < 3) return;
    Vertex v[7];
    for (int i = 0; i < n; ++i) v[i] = vertex((fan[i].x + 1) / 2, (fan[i].y + 1) / 2);
    int indices[15];
    int count = 0;
    for (int i = 1; i + 1 < n; ++i) {
        indices[count++] = 0;
        indices[count++] = i;
        indices[count++] = i + 1;
    }
    painter.DrawGeometry(texture, v, n, indices, count);
}

}  // namespace engine
