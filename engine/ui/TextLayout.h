#pragma once
// Breaking a text into lines and choosing its size so that it fits a box: the largest pixel size,
// at most the asked one and at least the minimum, at which every line fits the width and all lines
// fit the height. Lines break at '\n', and, when wrapping, between words.
#include "engine/core/Math.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextFit {
    int pixelSize = 0;
    std::vector<std::string> lines;
    std::vector<Vec2> lineSizes;  // pixels, per line
    Vec2 size;                    // the block, pixels
    bool fits = false;            // false when even the smallest size overflows
};

// The size in pixels of one line of text at a pixel size.
using MeasureText = std::function<Vec2(std::string_view line, int pixelSize)>;

// Lines of `text` at `pixelSize`, wrapped to `maxWidth` when `wrap`.
void BreakLines(std::string_view text, int pixelSize, float maxWidth, bool wrap, const MeasureText& measure,
                TextFit& out);
// The fit of `text` in a box of `box` pixels; with `shrink` off, simply the lines at `pixelSize`.
// When even the minimum size overflows, words are cut between characters and the lines beyond the
// box's height are left out (`fits` false), so nothing lands outside the box.
TextFit FitText(std::string_view text, int pixelSize, int minPixelSize, Vec2 box, bool wrap, bool shrink,
                const MeasureText& measure);

// Bytes of the UTF-8 code point starting at text[i] (1 for a stray byte, fewer at a cut-off end).
size_t CodePointLength(std::string_view text, size_t i);

// Removes the last UTF-8 code point of `text` (nothing when empty).
void PopLastCodePoint(std::string& text);

}  // namespace engine
