/*
 * Tests how a label's text is fitted to a box and then drawn. The first group calls the fitting
 * function directly with a synthetic metric, so expected sizes and line counts can be worked out
 * by hand. The second builds a scene with one label, draws its canvas into a recording painter and
 * inspects the calls. That painter uses the same metric, so both groups share one arithmetic: a
 * code point is half the pixel size wide and a line is the pixel size tall.
 */
#include "UIFixture.h"

#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIFactory.h"

#include <cmath>

using engine::FitText;
using engine::TextFit;
using engine::Vec2;

namespace {

const engine::MeasureText kMeasure = [](std::string_view s, int px) { return test::RecordingPainter::Measure(s, px); };

// The half pixel of slack absorbs rounding. Widths are checked line by line as well as through the
// total size, so a single line sticking out is caught even if the total was computed wrongly.
void ExpectInside(const TextFit& fit, Vec2 box) {
    EXPECT_LE(fit.size.x, box.x + 0.5f);
    EXPECT_LE(fit.size.y, box.y + 0.5f);
    for (const Vec2& line : fit.lineSizes) EXPECT_LE(line.x, box.x + 0.5f);
}

TEST(TextFitTest, BestFitKeepsEveryTextInsideItsBox) {
    struct Case {
        const char* what;
        std::string text;
        int size;
        Vec2 box;
        bool wrap;
        int expectedSize;  // 0: not checked
        int expectedLines;
    };
    // Expected sizes follow from the metric. "Not Enough Gold !" has 17 code points, so at 23 it
    // is 195.5 wide and at 24 it would be 204, over the 200 allowed. "three four" is 10 code
    // points, exactly 200 at 40, so two lines suffice. Four ideographs at 40 take 20 each, so two
    // go on a line of 50.
    const Case cases[] = {
        {"fits as asked", "Play", 40, {400, 80}, true, 40, 1},
        {"one long line shrinks", "Not Enough Gold !", 40, {200, 80}, false, 23, 1},
        {"wraps before it shrinks", "one two three four", 40, {200, 100}, true, 40, 2},
        {"wraps and shrinks", "one two three four five six", 40, {200, 60}, true, 0, 0},
        {"explicit lines", "Level\n12", 40, {400, 100}, true, 40, 2},
        {"an overlong word in a tiny box", "Supercalifragilistic", 40, {30, 10}, true, 3, 1},
        {"ideographs break anywhere", "\xE9\x87\x91\xE5\xB8\x81\xE4\xB8\x8D\xE5\xA4\x9F", 40, {50, 200}, true, 40, 2},
        {"empty", "", 40, {100, 50}, true, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextFit fit = FitText(c.text, c.size, 1, c.box, c.wrap, true, kMeasure);
        ExpectInside(fit, c.box);
        if (c.expectedSize) {
            EXPECT_EQ(fit.pixelSize, c.expectedSize);
        }
        if (c.expectedLines) {
            EXPECT_EQ(static_cast<int>(fit.lines.size()), c.expectedLines);
        }
    }
}

TEST(TextFitTest, WithoutBestFitTheAskedSizeIsKeptAndTheOverflowSaid) {
    // At 40 the 17 code points need 340 of the 200 available, and with best fit off the size may
    // not drop to make up for it.
    const TextFit fit = FitText("Not Enough Gold !", 40, 1, {200, 80}, false, false, kMeasure);
    EXPECT_EQ(fit.pixelSize, 40);
    EXPECT_FALSE(fit.fits);
}

TEST(TextFitTest, TheMinimumSizeIsKeptEvenWhenTheTextCannotFit) {
    // The fourth argument from the end of the sizes, 20, is the floor: at that size the 39 code
    // points would need 390 in one line, while the box is 100 wide and one line tall.
    const TextFit fit = FitText("a very long text that cannot fit at all", 40, 20, {100, 20}, true, true, kMeasure);
    EXPECT_EQ(fit.pixelSize, 20);
    EXPECT_FALSE(fit.fits);
    ExpectInside(fit, {100, 20});  // what does not fit is left out rather than drawn outside
}

TEST(TextFitTest, PopLastCodePointRemovesAWholeCharacter) {
    // The ideograph takes three bytes, so removing only one would leave broken UTF-8 behind the 7.
    std::string s = "7\xE9\x87\x91";
    engine::PopLastCodePoint(s);
    EXPECT_EQ(s, "7");
    engine::PopLastCodePoint(s);
    EXPECT_EQ(s, "");
    // Popping from an empty string must leave it empty.
    engine::PopLastCodePoint(s);
    EXPECT_EQ(s, "");
}

// Adds nothing to the fixture; it gives these tests their own suite name, as TEST_F takes the
// suite from the class.
class TextDrawTest : public test::UIFixture {};

TEST_F(TextDrawTest, DrawsItsLinesInsideItsRectangleAsAligned) {
    engine::Text* text = nullptr;
    Build([&](engine::Scene&, engine::SceneObject& root) {
        text = &engine::CreateText(root, "Score", "12345678", 100, {400, 200});
    });
    // 400 × 200 units are 200 × 100 pixels at (380..580, 220..320); 100 units ask for 50 pixels.
    text->SetAlignment(engine::Text::Align::Right, engine::Text::VerticalAlign::Top);
    test::RecordingPainter painter;
    canvas->Draw(painter);
    ASSERT_EQ(painter.calls.size(), 1u);
    const auto& line = painter.calls[0];
    EXPECT_EQ(line.what, "text");
    EXPECT_EQ(line.text, "12345678");
    EXPECT_EQ(line.pixelSize, 50);  // 8 × 25 = 200 pixels: exactly the width
    EXPECT_NEAR(line.dst.x + line.dst.w, 580, 1);
    // The line is 50 tall in a box of 100, so a vertically centred one would start at 245 instead.
    EXPECT_NEAR(line.dst.y, 220, 1);

    text->SetText("1234567890");  // too wide at 50: shrinks
    // Without this, index 0 would still be the first draw's call.
    painter.calls.clear();
    canvas->Draw(painter);
    ASSERT_EQ(painter.calls.size(), 1u);
    EXPECT_LT(painter.calls[0].pixelSize, 50);
    EXPECT_GE(painter.calls[0].dst.x, 380 - 0.5f);
}

TEST_F(TextDrawTest, AnOutlineDrawsTheSameLetterPictureAroundTheTextBeneathIt) {
    engine::Text* text = nullptr;
    Build([&](engine::Scene&, engine::SceneObject& root) {
        text = &engine::CreateText(root, "Score", "42", 100, {400, 200});
    });
    text->SetOutline({40, 44, 60, 255}, 4.0f);  // 4 units: 2 pixels here
    test::RecordingPainter painter;
    canvas->Draw(painter);
    // Eight offset copies plus the text itself, which comes last so that it lies on top of them.
    ASSERT_EQ(painter.calls.size(), 9u);
    EXPECT_EQ(painter.texts.size(), 1u);  // one picture of the letters, drawn nine times
    const auto& main = painter.calls.back();
    for (size_t i = 0; i + 1 < painter.calls.size(); ++i) {
        const auto& copy = painter.calls[i];
        EXPECT_EQ(copy.text, "42");
        EXPECT_LE(std::fabs(copy.dst.x - main.dst.x), 2.0f + 1e-3f);
        EXPECT_LE(std::fabs(copy.dst.y - main.dst.y), 2.0f + 1e-3f);
        EXPECT_FALSE(copy.dst.x == main.dst.x && copy.dst.y == main.dst.y) << i;
    }
}

// A painter that makes outlined lines as one picture: the label is one copy of it, drawn untinted,
// reaching the outline's width beyond where the letters alone would go.
class BakingPainter : public test::RecordingPainter {
public:
    struct Asked {
        std::string text;
        engine::Color color, outline;
        int spread;
    };
    std::vector<Asked> asked;
    const engine::Texture* OutlinedTextTexture(std::string_view utf8, int pixelSize, engine::Color color,
                                               engine::Color outline, int spread) override {
        // The request is kept here because the base painter does not know this handle and records
        // its draw as a plain "texture" with no text.
        asked.push_back({std::string(utf8), color, outline, spread});
        // sized like the letters' picture, `spread` more on every side
        const engine::Vec2 letters = Measure(utf8, pixelSize);
        // For "42" at 50 pixels the letters measure 50 × 50, so a spread of 2 gives 54 × 54.
        _sizes.push_back({letters.x + 2.0f * static_cast<float>(spread), letters.y + 2.0f * static_cast<float>(spread)});
        _handles.push_back(0);
        return reinterpret_cast<const engine::Texture*>(&_handles.back());
    }
    // Handles are matched by address, and the index found picks the size, so both containers must
    // grow together. Handles made by the base painter fall through to it.
    engine::Vec2 TextureSize(const engine::Texture* t) override {
        for (size_t i = 0; i < _handles.size(); ++i) {
            if (reinterpret_cast<const engine::Texture*>(&_handles[i]) == t) return _sizes[i];
        }
        return RecordingPainter::TextureSize(t);
    }

private:
    // A deque keeps its elements in place on push_back, so addresses already handed out stay
    // valid; a vector could move them.
    std::deque<char> _handles;
    std::vector<engine::Vec2> _sizes;
};

TEST_F(TextDrawTest, AnOutlinedLineIsOnePictureWithItsColoursDrawnUntintedAroundTheLetters) {
    engine::Text* text = nullptr;
    Build([&](engine::Scene&, engine::SceneObject& root) {
        text = &engine::CreateText(root, "Score", "42", 100, {400, 200});
    });
    text->SetOutline({40, 44, 60, 255}, 4.0f);  // 4 units: 2 pixels here
    text->SetColor({250, 200, 20, 255});
    BakingPainter baking;
    canvas->Draw(baking);
    test::RecordingPainter copies;
    canvas->Draw(copies);  // the same label drawn as copies, for where the letters go
    ASSERT_EQ(baking.calls.size(), 1u);
    ASSERT_EQ(baking.asked.size(), 1u);
    EXPECT_EQ(baking.asked[0].text, "42");
    EXPECT_EQ(baking.asked[0].spread, 2);
    EXPECT_TRUE(baking.asked[0].color == text->drawColor());
    EXPECT_TRUE(baking.texts.empty()) << "no picture of the letters alone";
    const auto& letters = copies.calls.back().dst;
    const auto& whole = baking.calls[0].dst;
    // The spread of 2 moves the corner out by 2 and, counted on both sides, widens and heightens
    // the picture by 4, leaving the letters where the copies put them.
    EXPECT_FLOAT_EQ(whole.x, letters.x - 2);
    EXPECT_FLOAT_EQ(whole.y, letters.y - 2);
    EXPECT_FLOAT_EQ(whole.w, letters.w + 4);
    EXPECT_FLOAT_EQ(whole.h, letters.h + 4);
}

}  // namespace
