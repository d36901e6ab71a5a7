/*
 * Breaks UTF-8 text into lines and finds the pixel size at which they fit a box. FitText lays the
 * text out at the asked size, then searches smaller sizes, and as a last resort cuts words and
 * drops lines. Each attempt runs through Break, which splits at '\n' and passes each paragraph to
 * BreakParagraph for wrapping. Sizes come only from the caller's measuring function, and lines are
 * copied into the result, so it does not depend on the source text staying alive.
 */
#include "engine/ui/TextLayout.h"

#include <cstdint>

namespace engine {
namespace {

constexpr float kSlack = 0.5f;  // pixels: measuring rounds

// Ideographs and kana break anywhere, like spaces do elsewhere.
bool BreaksAnywhere(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0xE0) return false;
    if (c >= 0xF0) return true;
    if (i + 1 >= text.size()) return false;
    // Two bytes are enough, since the range is tested in blocks of 64: あ (U+3042, bytes E3 81 82)
    // gives 0x3040, which lies inside it.
    const std::uint32_t cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6);
    return cp >= 0x2E80 && cp < 0xD7B0;  // CJK radicals … Hangul
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Tokens of a paragraph: [start, end) of each piece a line may break before.
template <typename Fn>
void ForEachToken(std::string_view p, Fn&& fn) {
    // Spaces belong to no token: "ab cd" yields [0, 2) and [3, 5). Every pass moves on by at least
    // one byte, even over malformed UTF-8, so the loop ends.
    size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && IsSpace(p[i])) ++i;
        if (i >= p.size()) break;
        const size_t start = i;
        if (BreaksAnywhere(p, i)) {
            i += CodePointLength(p, i);
        } else {
            while (i < p.size() && !IsSpace(p[i]) && !BreaksAnywhere(p, i)) i += CodePointLength(p, i);
        }
        fn(start, i);
    }
}

// Measured on a space, so that an empty line has a height too.
float LineHeight(int pixelSize, const MeasureText& measure) { return measure(" ", pixelSize).y; }

void AddLine(TextFit& out, std::string_view line, int pixelSize, const MeasureText& measure, float lineHeight) {
    out.lines.emplace_back(line);
    const float w = line.empty() ? 0 : measure(line, pixelSize).x;
    out.lineSizes.push_back({w, lineHeight});
    if (w > out.size.x) out.size.x = w;
    out.size.y += lineHeight;
}

// Breaks one paragraph greedily between tokens; with `splitWords`, a token wider than the line is
// cut between code points too.
void BreakParagraph(std::string_view p, int pixelSize, float maxWidth, bool splitWords, const MeasureText& measure,
                    float lineHeight, TextFit& out) {
    // The open line is [lineStart, lineEnd), with npos for none. Extending it only moves lineEnd,
    // so the spaces between its tokens are kept, while those at a break are dropped.
    size_t lineStart = std::string_view::npos, lineEnd = 0;
    auto fits = [&](size_t from, size_t to) { return measure(p.substr(from, to - from), pixelSize).x <= maxWidth + kSlack; };
    auto flush = [&] {
        if (lineStart != std::string_view::npos) AddLine(out, p.substr(lineStart, lineEnd - lineStart), pixelSize, measure, lineHeight);
        lineStart = std::string_view::npos;
    };
    bool any = false;
    ForEachToken(p, [&](size_t start, size_t end) {
        any = true;
        if (lineStart != std::string_view::npos && fits(lineStart, end)) {
            lineEnd = end;
            return;
        }
        flush();
        // Without splitWords a token that is too wide gets a line of its own and overflows, which
        // is how FitText learns that the size is too large.
        if (splitWords && !fits(start, end)) {
            size_t from = start;
            size_t at = start;
            while (at < end) {
                const size_t next = at + CodePointLength(p, at);
                // `at > from` puts at least one code point on each line, even in a box narrower
                // than a letter. At 10 pixels a letter and a width of 30, "abcdefgh" gives "abc"
                // and "def".
                if (at > from && !fits(from, next)) {
                    AddLine(out, p.substr(from, at - from), pixelSize, measure, lineHeight);
                    from = at;
                }
                at = next;
            }
            // The rest ("gh" in that case) stays open, so the next word may still join it.
            lineStart = from;
            lineEnd = end;
            return;
        }
        lineStart = start;
        lineEnd = end;
    });
    flush();
    // A blank paragraph still takes up a line, which keeps empty rows between paragraphs.
    if (!any) AddLine(out, std::string_view{}, pixelSize, measure, lineHeight);
}

void Break(std::string_view text, int pixelSize, float maxWidth, bool wrap, bool splitWords,
           const MeasureText& measure, TextFit& out) {
    out.pixelSize = pixelSize;
    out.lines.clear();
    out.lineSizes.clear();
    out.size = {0, 0};
    const float lineHeight = LineHeight(pixelSize, measure);
    size_t start = 0;
    while (true) {
        // Text after the last '\n' counts as a paragraph even when empty: "a\n" gives two lines,
        // and an empty text gives one.
        const size_t nl = text.find('\n', start);
        const std::string_view p = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (wrap) {
            BreakParagraph(p, pixelSize, maxWidth, splitWords, measure, lineHeight, out);
        } else {
            AddLine(out, p, pixelSize, measure, lineHeight);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

bool Fits(const TextFit& fit, Vec2 box) { return fit.size.x <= box.x + kSlack && fit.size.y <= box.y + kSlack; }

}  // namespace

// Needs i < text.size() and returns at least 1, which the loops here rely on to advance. A
// sequence broken by a byte that does not continue it ends before that byte: E3 41 gives 1.
size_t CodePointLength(std::string_view text, size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > text.size()) n = text.size() - i;
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return k;
    }
    return n;
}


void BreakLines(std::string_view text, int pixelSize, float maxWidth, bool wrap, const MeasureText& measure,
                TextFit& out) {
    Break(text, pixelSize, maxWidth, wrap, false, measure, out);
}

TextFit FitText(std::string_view text, int pixelSize, int minPixelSize, Vec2 box, bool wrap, bool shrink,
                const MeasureText& measure) {
    if (pixelSize < 1) pixelSize = 1;
    if (minPixelSize < 1) minPixelSize = 1;
    if (minPixelSize > pixelSize) minPixelSize = pixelSize;
    TextFit fit;
    BreakLines(text, pixelSize, box.x, wrap, measure, fit);
    fit.fits = Fits(fit, box);
    if (fit.fits || !shrink) return fit;

    // The largest size that fits: sizes below a fitting one fit too.
    int lo = minPixelSize, hi = pixelSize - 1, best = 0;
    TextFit trial;
    // Binary search: with sizes 10 to 59 the first try is 34, then 47 if it fits or 21 if not.
    // `trial` is separate so that a failed try does not overwrite the best layout in `fit`.
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        BreakLines(text, mid, box.x, wrap, measure, trial);
        if (Fits(trial, box)) {
            best = mid;
            fit = trial;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (best > 0) {
        fit.fits = true;
        return fit;
    }
    // Even the smallest size overflows: cut words too, and keep the lines that fit the height, so
    // nothing is drawn outside the box.
    Break(text, minPixelSize, box.x, wrap, true, measure, fit);
    fit.fits = false;
    // Lines go from the end: three of 30 in a box 50 high leave one. A box lower than a single
    // line ends up with none.
    while (!fit.lines.empty() && fit.size.y > box.y + kSlack) {
        fit.size.y -= fit.lineSizes.back().y;
        fit.lines.pop_back();
        fit.lineSizes.pop_back();
    }
    // The widest line may be among those dropped, so the width is taken again from the rest.
    fit.size.x = 0;
    for (const Vec2& s : fit.lineSizes) fit.size.x = s.x > fit.size.x ? s.x : fit.size.x;
    return fit;
}

void PopLastCodePoint(std::string& text) {
    if (text.empty()) return;
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

}  // namespace engine
