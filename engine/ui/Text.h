#pragma once
// A UTF-8 text drawn in its rectangle: size in canvas units, colour, horizontal and vertical
// alignment. By default it wraps between words and shrinks until it fits, so it never spills out
// of its box.
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <string>

namespace engine {

class Text : public Graphic {
public:
    enum class Align { Left, Center, Right };
    enum class VerticalAlign { Top, Middle, Bottom };

    const std::string& text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // canvas units
    int fontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size < 1 ? 1 : size; }
    Align alignment() const { return _align; }
    void SetAlignment(Align align) { _align = align; }
    VerticalAlign verticalAlignment() const { return _valign; }
    void SetVerticalAlignment(VerticalAlign align) { _valign = align; }
    void SetAlignment(Align align, VerticalAlign vertical) {
        _align = align;
        _valign = vertical;
    }
    // Shrinks the text down to minFontSize so that it fits the box.
    bool bestFit() const { return _bestFit; }
    void SetBestFit(bool fit) { _bestFit = fit; }
    int minFontSize() const { return _minFontSize; }
    void SetMinFontSize(int size) { _minFontSize = size < 1 ? 1 : size; }
    bool wrap() const { return _wrap; }
    void SetWrap(bool wrap) { _wrap = wrap; }
    // An outline of `width` canvas units in `color` around every letter, so that the text reads on
    // any background (alpha 0: none). It reuses the text's own picture, drawn around it.
    Color outlineColor() const { return _outline; }
    float outlineWidth() const { return _outlineWidth; }
    void SetOutline(Color color, float width) {
        _outline = color;
        _outlineWidth = width < 0 ? 0 : width;
    }

    // The lines and pixel size as drawn at this many output pixels per canvas unit.
    const TextFit& Layout(float pixelsPerUnit, const MeasureText& measure) const;

    void Draw(CanvasPainter& painter, const Canvas& canvas) const override;

private:
    std::string _text;
    int _fontSize = 40;
    int _minFontSize = 1;
    Align _align = Align::Center;
    VerticalAlign _valign = VerticalAlign::Middle;
    bool _bestFit = true;
    bool _wrap = true;
    Color _outline{0, 0, 0, 0};
    float _outlineWidth = 0;

    // the last layout, kept while nothing it depends on changes
    struct Cache {
        std::string text;
        int pixelSize = -1, minPixelSize = -1;
        int boxW = -1, boxH = -1;
        bool wrap = false, shrink = false;
        TextFit fit;
    };
    mutable Cache _cache;
};

}  // namespace engine
