/*
 * Lays a string out in output pixels and draws it line by line in canvas units. Draw asks Layout
 * for the fitted lines, divides their pixel sizes by the pixels per unit to place them, and turns
 * each line into a texture tinted with the current colour. Layout keeps its last result, so
 * unchanged text is not measured and fitted again on each draw.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The returned reference points into the cache, so the next call with other inputs overwrites it.
// The cache does not compare `measure`: callers must pass one that measures alike.
const TextFit& Text::Layout(float pixelsPerUnit, const MeasureText& measure) const {
    const RectTransform* rt = rectTransform();
    const UIRect r = rt ? rt->rect() : UIRect{};
    const int pixelSize = std::max(1, static_cast<int>(std::lround(_fontSize * pixelsPerUnit)));
    const int minPixelSize = std::max(1, static_cast<int>(std::lround(_minFontSize * pixelsPerUnit)));
    // Rounded down so the layout never counts on a part of a pixel the box lacks: 100.7 pixels
    // become 100.
    const int boxW = static_cast<int>(std::floor(r.width * pixelsPerUnit));
    const int boxH = static_cast<int>(std::floor(r.height * pixelsPerUnit));
    Cache& c = _cache;
    // The cached sizes start at -1 while pixelSize is at least 1, so the first call always lays
    // out.
    if (c.pixelSize == pixelSize && c.minPixelSize == minPixelSize && c.boxW == boxW && c.boxH == boxH &&
        c.wrap == _wrap && c.shrink == _bestFit && c.text == _text) {
        return c.fit;
    }
    c.text = _text;
    c.pixelSize = pixelSize;
    c.minPixelSize = minPixelSize;
    c.boxW = boxW;
    c.boxH = boxH;
    c.wrap = _wrap;
    c.shrink = _bestFit;
    c.fit = FitText(_text, pixelSize, minPixelSize, {static_cast<float>(boxW), static_cast<float>(boxH)}, _wrap,
                    _bestFit, measure);
    return c.fit;
}

void Text::Draw(CanvasPainter& painter, const Canvas& canvas) const {
    const Color color = drawColor();
    if (_text.empty() || color.a == 0) return;
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const UIRect r = rt->rect();
    const float ppu = PixelsPerLocalUnit(canvas);
    if (ppu <= 0 || r.width <= 0 || r.height <= 0) return;
    const MeasureText measure = [&painter](std::string_view line, int px) { return painter.MeasureText(line, px); };
    const TextFit& fit = Layout(ppu, measure);

    const float block = fit.size.y / ppu;
    // The y axis points up, and `top` moves down by each line's height before that line is drawn.
    // With a box from 0 to 100 and a block of 40, Middle starts at 70, so a first line of 20
    // covers 50 to 70.
    float top = r.y + r.height;
    if (_valign == VerticalAlign::Middle) top = r.y + r.height / 2 + block / 2;
    if (_valign == VerticalAlign::Bottom) top = r.y + block;
    for (size_t i = 0; i < fit.lines.size(); ++i) {
        const float h = fit.lineSizes[i].y / ppu;
        top -= h;
        // An empty line draws nothing but has already taken its height.
        if (fit.lines[i].empty()) continue;
        // White pictures tinted when drawn: a pressed or faded label needs no picture of its own.
        const Texture* texture = painter.TextTexture(fit.lines[i], fit.pixelSize, Color::White());
        if (!texture) continue;
        const float w = painter.TextureSize(texture).x / ppu;
        float x = r.x;
        if (_align == Align::Center) x = r.x + (r.width - w) / 2;
        if (_align == Align::Right) x = r.x + r.width - w;
        PixelQuad quad = PixelPlacement(canvas, {x, top, w, h});
        // Whole pixels keep upright letters sharp; rotated text would gain nothing from it.
        if (quad.angleDegrees == 0) {
            quad.rect.x = std::round(quad.rect.x);
            quad.rect.y = std::round(quad.rect.y);
        }
        if (_outline.a > 0 && _outlineWidth > 0) {
            // Eight copies around the letters in the outline colour, under the text itself.
            const float d = std::max(1.0f, std::round(_outlineWidth * ppu));
            // The diagonal copies are drawn in by about 1/√2, so they lie about as far out as the
            // straight ones: d = 4 gives k = 3.
            const float k = std::round(d * 0.7071f);
            const float offsets[8][2] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
            Color edge = _outline;
            // The outline fades with the text: alpha 200 under a text alpha of 128 becomes 100.
            edge.a = static_cast<decltype(edge.a)>(edge.a * color.a / 255);
            for (const auto& o : offsets) {
                RectF at = quad.rect;
                at.x += o[0];
                at.y += o[1];
                painter.DrawTexture(texture, at, quad.angleDegrees, quad.flipX, quad.flipY, edge);
            }
        }
        painter.DrawTexture(texture, quad.rect, quad.angleDegrees, quad.flipX, quad.flipY, color);
    }
}

}  // namespace engine
