/*
 * Turns a string into lines sized for its rectangle and paints them one by one. Draw asks for the
 * layout at the canvas's current pixel scale, and the layout is redone only when the text, the
 * rounded sizes or the fitting options differ from the cached ones. Layout results are in pixels
 * while placement runs in the rectangle's own units with y up, so Draw divides by the scale before
 * aligning and PixelPlacement then gives the output quad.
 */
#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The returned reference points into the mutable cache, so a later call with other inputs
// overwrites it.
const TextFit& Text::Layout(float pixelsPerUnit, const MeasureText& measure) const {
    const RectTransform* rt = rectTransform();
    const UIRect r = rt ? rt->rect() : UIRect{};
    const int pixelSize = std::max(1, static_cast<int>(std::lround(_fontSize * pixelsPerUnit)));
    const int minPixelSize = std::max(1, static_cast<int>(std::lround(_minFontSize * pixelsPerUnit)));
    // Rounded down so the pixel box never exceeds the real one: 100.6 pixels of width give 100.
    const int boxW = static_cast<int>(std::floor(r.width * pixelsPerUnit));
    const int boxH = static_cast<int>(std::floor(r.height * pixelsPerUnit));
    Cache& c = _cache;
    // The cached pixel size starts at -1 and a computed one is at least 1, so the first call
    // always lays out. The measure function is not compared.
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
    // Top edge of the block. With r.y 0, height 100 and a block of 40, Top starts at 100, Middle
    // at 70 and Bottom at 40.
    float top = r.y + r.height;
    if (_valign == VerticalAlign::Middle) top = r.y + r.height / 2 + block / 2;
    if (_valign == VerticalAlign::Bottom) top = r.y + block;
    const bool outlined = _outline.a > 0 && _outlineWidth > 0;
    const int spread = outlined ? static_cast<int>(std::max(1.0f, std::round(_outlineWidth * ppu))) : 0;
    Color edge = _outline;
    edge.a = static_cast<decltype(edge.a)>(edge.a * color.a / 255);
    for (size_t i = 0; i < fit.lines.size(); ++i) {
        const float h = fit.lineSizes[i].y / ppu;
        // Moves to the line's lower edge before the empty check, so a blank line still takes up
        // its height.
        top -= h;
        if (fit.lines[i].empty()) continue;
        // An outlined line is one picture with the outline and its colours in it, drawn as it is;
        // the letters alone are white pictures tinted when drawn (a pressed or faded label needs
        // no picture of its own).
        const Texture* whole =
            outlined ? painter.OutlinedTextTexture(fit.lines[i], fit.pixelSize, color, _outline, spread) : nullptr;
        const Texture* texture = whole ? nullptr : painter.TextTexture(fit.lines[i], fit.pixelSize, Color::White());
        if (!whole && !texture) continue;
        // The outline margin is left out of the width, so outlined and plain text align alike: a
        // 108 pixel picture with spread 4 counts as 100.
        const float w = (whole ? painter.TextureSize(whole).x - 2.0f * static_cast<float>(spread)
                               : painter.TextureSize(texture).x) / ppu;
        float x = r.x;
        if (_align == Align::Center) x = r.x + (r.width - w) / 2;
        if (_align == Align::Right) x = r.x + r.width - w;
        PixelQuad quad = PixelPlacement(canvas, {x, top, w, h});
        if (quad.angleDegrees == 0) {
            quad.rect.x = std::round(quad.rect.x);
            quad.rect.y = std::round(quad.rect.y);
        }
        if (whole && quad.angleDegrees == 0 && !quad.flipX && !quad.flipY) {
            const auto d = static_cast<float>(spread);
            // Grows the letters' quad by the margin subtracted above, which keeps the picture at
            // its own scale.
            const RectF at{quad.rect.x - d, quad.rect.y - d, quad.rect.w + 2 * d, quad.rect.h + 2 * d};
            painter.DrawTexture(whole, at, 0, false, false, Color::White());
            continue;
        }
        // Turned or mirrored: the outline as copies of the letters.
        if (!texture) texture = painter.TextTexture(fit.lines[i], fit.pixelSize, Color::White());
        if (!texture) continue;
        if (outlined) {
            // Eight copies around the letters in the outline colour, under the text itself.
            for (const Renderer::Offset& o : Renderer::OutlineOffsets(spread)) {
                RectF at = quad.rect;
                at.x += static_cast<float>(o.x);
                at.y += static_cast<float>(o.y);
                painter.DrawTexture(texture, at, quad.angleDegrees, quad.flipX, quad.flipY, edge);
            }
        }
        painter.DrawTexture(texture, quad.rect, quad.angleDegrees, quad.flipX, quad.flipY, color);
    }
}

}  // namespace engine
