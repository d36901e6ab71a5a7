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
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        if (_fillMethod == FillMethod::Horizontal) {
            if (_fillOrigin == Right) u0 = 1 - a; else u1 = a;
        } else {
            if (_fillOrigin == Top) v0 = 1 - a; else v1 = a;
        }
        const Vertex v[4] = {vertex(u0, v0), vertex(u0, v1), vertex(u1, v1), vertex(u1, v0)};
        static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
        painter.DrawGeometry(texture, v, 4, kQuad, 6);
        return;
    }

    Vec2 fan[7];
    const int n = RadialFillFan(a, _fillOrigin, _fillClockwise, fan);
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
