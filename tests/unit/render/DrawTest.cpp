#include "RenderFixture.h"

#include "engine/core/Log.h"
#include "engine/platform/Window.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using engine::Color;
using engine::Renderer;
using engine::RenderSystem;

namespace {

constexpr Color kSky{10, 20, 30, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kYellow{255, 255, 0, 255};
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kMagenta{255, 0, 255, 255};

class DrawTest : public test::RenderTest {
protected:
    // The camera looks at the origin: 108 pixels to the unit, the origin at pixel (960, 540).
    void BuildFixtureScene() {
        MakeCamera({0, 0}, kSky);
        MakeSprite("Red", "red", {-5, 0, 0}, {2, 2});
        // Blue sorts after green and covers its right part.
        MakeSprite("Green", "green", {0, 0, 0}, {3, 3}, 0);
        MakeSprite("Blue", "blue", {0.5f, 0, 0}, {2, 2}, 1);
        // Same sorting order: the nearer (smaller z) one is drawn last.
        MakeSprite("Near", "green", {6, 3, 1}, {1, 1});
        MakeSprite("Far", "red", {6, 3, 5}, {1, 1});
        // Red on the left, yellow on the right; flipped.
        MakeSprite("Flipped", "redYellow", {-5, 3.5f, 0}, {2, 2})->SetFlipX(true);
        MakeSprite("Unflipped", "redYellow", {-2, 3.5f, 0}, {2, 2});
        // The top overlay is set first but drawn after the canvas.
        RenderSystem::SetOverlay("top", [] { FillCanvas({1850, 1000, 50, 60}, kMagenta); }, RenderSystem::kTopOrder);
        RenderSystem::SetOverlay("canvas", [] { FillCanvas({1800, 1000, 100, 60}, kWhite); },
                                 RenderSystem::kCanvasOrder);
    }
    static void FillCanvas(engine::RectF canvas, Color color) {
        Renderer& r = Renderer::Get();
        const engine::Vec2 at = r.CanvasToScreen({canvas.x, canvas.y});
        const float s = r.canvasScale();
        r.FillRect({at.x, at.y, canvas.w * s, canvas.h * s}, color);
    }
};

TEST_F(DrawTest, AHeadlessShotOfTheFixtureSceneHasTheExpectedColoursAtTheProbes) {
    BuildFixtureScene();
    Frames(1);
    const auto shot = std::filesystem::path(FLOCKUP_TEST_TMP) / "shots" / "fixture.png";
    std::filesystem::remove(shot);
    ASSERT_TRUE(engine::Window::headless());
    ASSERT_TRUE(engine::Window::SaveShot(shot));

    std::ifstream in(shot, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return (unsigned(static_cast<unsigned char>(png[at])) << 24) | (unsigned(static_cast<unsigned char>(png[at + 1])) << 16) |
               (unsigned(static_cast<unsigned char>(png[at + 2])) << 8) | unsigned(static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 1920u) << "headless shots are of the reference canvas";
    EXPECT_EQ(be32(20), 1080u);

    struct Probe {
        const char* what;
        int x, y;
        Color want;
    };
    const Probe probes[] = {
        {"sky", 100, 1000, kSky},
        {"red sprite", 420, 540, kRed},
        {"green left of blue", 830, 540, kGreen},
        {"blue over green", 1050, 540, kBlue},
        {"nearer over farther", 960 + 648, 540 - 324, kGreen},
        {"flipped: yellow on the left", 420 - 50, 162, kYellow},
        {"flipped: red on the right", 420 + 50, 162, kRed},
        {"unflipped: red on the left", 744 - 50, 162, kRed},
        {"canvas overlay after the world", 1820, 1030, kWhite},
        {"top overlay after the canvas", 1880, 1030, kMagenta},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(p.x, p.y), p.want)) << p.what;
    }
    EXPECT_EQ(RenderSystem::drawnLastFrame(), 7);
}

TEST_F(DrawTest, HeadlessFramesDrawNothingUntilAShotAsks) {
    BuildFixtureScene();
    RenderSystem::Install();
    Frames(3);
    EXPECT_FALSE(Renderer::Get().ready());
    EXPECT_EQ(Renderer::Get().stats().spriteRasters, 0);
}

TEST_F(DrawTest, SpritesAreRasterisedOncePerPixelSize) {
    ASSERT_TRUE(Offscreen());
    MakeCamera({0, 0});
    engine::SpriteRenderer* a = MakeSprite("A", "red", {-3, 0, 0}, {1, 1});
    MakeSprite("B", "red", {3, 0, 0}, {1, 1});
    MakeSprite("Away", "blue", {500, 0, 0}, {1, 1});

    RenderSystem::DrawFrameNow();
    RenderSystem::DrawFrameNow();
    EXPECT_EQ(Renderer::Get().stats().spriteRasters, 1) << "two renderers, one size, two frames: one raster; "
                                                           "nothing for a sprite off the view";
    a->SetSize({2, 2});
    RenderSystem::DrawFrameNow();
    RenderSystem::DrawFrameNow();
    EXPECT_EQ(Renderer::Get().stats().spriteRasters, 2);
    EXPECT_EQ(Renderer::Get().stats().spriteCacheSize, 2);

    // A new target size gives new pixel sizes: rasterised anew.
    ASSERT_TRUE(Offscreen(960, 540));
    RenderSystem::DrawFrameNow();
    EXPECT_EQ(Renderer::Get().stats().spriteRasters, 2);
    EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(480 - 162, 270), kRed));
}

TEST_F(DrawTest, TextIsDrawnWithTheFontAndCachedByTextSizeAndColour) {
    ASSERT_TRUE(Offscreen());
    Renderer& r = Renderer::Get();
    const engine::Texture* hello = r.TextTexture("Not Enough Gold !", 48, kWhite);
    ASSERT_NE(hello, nullptr) << "DejaVu Sans (fonts-dejavu-core) or a font under assets/Font is needed";
    EXPECT_GT(Renderer::TextureSize(hello).x, 100);
    EXPECT_EQ(r.TextTexture("Not Enough Gold !", 48, kWhite), hello);
    EXPECT_EQ(r.stats().textRenders, 1);
    r.TextTexture("Not Enough Gold !", 48, kRed);
    r.TextTexture("Not Enough Gold !", 24, kWhite);
    EXPECT_EQ(r.stats().textRenders, 3);

    const engine::Vec2 big = r.MeasureText("37", 96);
    EXPECT_GT(big.x, 0);
    const int fitted = r.FitTextSize("a long line of text for a small box", 96, 200);
    EXPECT_LT(fitted, 96);
    EXPECT_LE(r.MeasureText("a long line of text for a small box", fitted).x, 200);

    // Drawn white text leaves white pixels on the sky.
    r.Clear(kSky);
    r.DrawTexture(hello, {100, 100, Renderer::TextureSize(hello).x, Renderer::TextureSize(hello).y});
    int whiteish = 0;
    for (int x = 100; x < 100 + static_cast<int>(Renderer::TextureSize(hello).x); x += 2) {
        const Color c = r.ReadPixel(x, 100 + static_cast<int>(Renderer::TextureSize(hello).y / 2));
        whiteish += c.r > 200 && c.g > 200 && c.b > 200;
    }
    EXPECT_GT(whiteish, 5);
}

// The pixels of `text` drawn white on the sky at the top left, in a coarse grid.
std::vector<bool> InkOf(const std::string& text) {
    Renderer& r = Renderer::Get();
    r.Clear(kSky);
    const engine::Texture* t = r.TextTexture(text, 48, kWhite);
    std::vector<bool> ink;
    if (!t) return ink;
    const engine::Vec2 size = Renderer::TextureSize(t);
    r.DrawTexture(t, {0, 0, size.x, size.y});
    for (int y = 0; y < static_cast<int>(size.y); y += 2) {
        for (int x = 0; x < 96; x += 2) ink.push_back(r.ReadPixel(x, y).r > 128);
    }
    return ink;
}

// The log's Chinese lines: drawn with a font that has their glyphs, so two different lines look
// different (missing glyphs all draw as the same empty box).
TEST_F(DrawTest, ChineseTextIsDrawnWithItsGlyphsNotBoxes) {
    ASSERT_TRUE(Offscreen());
    const std::vector<bool> a = InkOf("激励");
    const std::vector<bool> b = InkOf("广告");
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    EXPECT_GT(differ, 20) << "the two lines drew alike: boxes (install fonts-wqy-microhei)";
}

TEST_F(DrawTest, WithoutAFontForChineseTheTextStillDrawsAndTheLogSaysWhatToInstallOnce) {
    ASSERT_TRUE(Offscreen());
    Renderer::SetFallbackFonts({(_assets / "no-such-font.ttc").string()});
    engine::ScopedLogCapture capture;
    EXPECT_NE(Renderer::Get().TextTexture("激励式广告已加载", 30, kWhite), nullptr);
    EXPECT_NE(Renderer::Get().TextTexture("激励式广告已被关闭", 30, kWhite), nullptr);
    EXPECT_EQ(capture.Count("install fonts-wqy-microhei"), 1);
    Renderer::SetFallbackFonts(Renderer::DefaultFallbackFonts());
}

TEST_F(DrawTest, AMissingSpriteSaysSoAndDrawsNothing) {
    ASSERT_TRUE(Offscreen());
    MakeCamera({0, 0}, kSky);
    EXPECT_EQ(engine::Sprites::Load("Sprite/none"), nullptr);
    // Files that are no picture: nothing is drawn, nothing breaks, and a picture that cannot be
    // made is not tried again at every size.
    WriteSprite("broken", "this is not an svg");
    EXPECT_EQ(engine::Sprites::Load("Sprite/broken"), nullptr);
    std::ofstream(_assets / "Sprite" / "cut.png", std::ios::binary) << "\x89PNG\r\n\x1a\n broken";
    engine::SpriteRenderer* cut = MakeSprite("Cut", "cut", {0, 0, 0}, {2, 2});
    ASSERT_NE(cut->sprite(), nullptr);
    RenderSystem::DrawFrameNow();
    cut->SetSize({3, 3});
    RenderSystem::DrawFrameNow();
    EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(960, 540), kSky));
    EXPECT_LE(Renderer::Get().stats().spriteRasters, 1);
}

}  // namespace

// Every copy of a picture covers exactly the picture's pixels: a sprite at another aspect or at a
// fractional size, a mirrored one, a wide sky whose columns are all alike (kept as one strip) and a
// large picture that is mostly clear (drawn tile by tile) are neither stretched nor turned when
// copied, and still show what they should.
TEST_F(DrawTest, PicturesAreMadeAtTheCoveredSizeSoNoCopyIsStretchedOrTurned) {
    WriteSprite("sky", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"64\">"
                       "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"64\" gradientUnits=\"userSpaceOnUse\">"
                       "<stop offset=\"0%\" stop-color=\"#2040ff\"/><stop offset=\"100%\" stop-color=\"#ffffff\"/>"
                       "</linearGradient></defs><rect x=\"0\" y=\"0\" width=\"512\" height=\"64\" fill=\"url(#g)\"/></svg>");
    WriteSprite("sparse", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\">"
                          "<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\" fill=\"#00ff00\"/></svg>");
    ASSERT_TRUE(Offscreen());
    MakeCamera({0, 0}, kSky);
    MakeSprite("Sky", "sky", {0, 3.5f, 5}, {20, 2}, -1);
    MakeSprite("Wide", "red", {-6, 0, 0}, {2.5f, 1});
    MakeSprite("Fraction", "blue", {-3, 0, 0}, {0.63f, 0.63f});
    MakeSprite("Mirrored", "redYellow", {0, 0, 0}, {2, 2})->SetFlipX(true);
    MakeSprite("Sparse", "sparse", {5, -2, 0}, {4, 4});

    RenderSystem::DrawFrameNow();
    const Renderer::Stats before = Renderer::Get().stats();
    RenderSystem::DrawFrameNow();
    const Renderer::Stats after = Renderer::Get().stats();
    EXPECT_EQ(after.copies - before.copies, 5);
    EXPECT_EQ(after.stretchedCopies - before.stretchedCopies, 0);
    EXPECT_EQ(after.turnedCopies - before.turnedCopies, 0);

    // 108 pixels to the unit, the origin at (960, 540).
    EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(960 - 6 * 108 - 120, 540), kRed)) << "the wide sprite's left end";
    EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(960 - 6 * 108 + 120, 540), kRed)) << "and its right end";
    EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(960 - 3 * 108, 540), kBlue));
    EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(960 - 60, 540), kYellow)) << "mirrored: yellow on the left";
    EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(960 + 60, 540), kRed));
    const Color skyLeft = Renderer::Get().ReadPixel(100, 540 - 378);
    EXPECT_EQ(Renderer::Get().ReadPixel(1800, 540 - 378), skyLeft) << "the sky is the same all along a row";
    EXPECT_NE(Renderer::Get().ReadPixel(100, 540 - 378 - 80), skyLeft) << "and changes from row to row";
    // The sparse picture: its green corner at its top left, the sky colour through the rest.
    EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(960 + 5 * 108 - 216 + 20, 540 + 2 * 108 - 216 + 20), kGreen));
    EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(960 + 5 * 108 + 100, 540 + 2 * 108 + 100), kSky));
}

// However many sizes a picture is drawn at over a long session, the pictures kept stay within the
// cache's budget of bytes (besides those drawn in the current frame).
TEST_F(DrawTest, TheSpriteCacheStaysWithinItsBudgetOfBytes) {
    ASSERT_TRUE(Offscreen());
    MakeCamera({0, 0});
    engine::SpriteRenderer* growing = MakeSprite("Growing", "redYellow", {0, 0, 0}, {1, 1});
    const long budget = std::max(Renderer::kSpriteCacheMinBytes,
                                 static_cast<long>(Renderer::kSpriteCacheScreens * 4 * 1920 * 1080));
    long largest = 0;
    for (int i = 0; i < 120; ++i) {
        growing->SetSize({1 + 0.08f * static_cast<float>(i), 1 + 0.08f * static_cast<float>(i)});
        RenderSystem::DrawFrameNow();
        const long drawn = 4L * static_cast<long>(108 * (1 + 0.08f * static_cast<float>(i))) *
                           static_cast<long>(108 * (1 + 0.08f * static_cast<float>(i)));
        largest = std::max(largest, Renderer::Get().stats().spriteCacheBytes - drawn);
    }
    EXPECT_EQ(Renderer::Get().stats().spriteRasters, 120);
    EXPECT_LE(largest, budget);
    EXPECT_GT(Renderer::Get().stats().spriteCacheBytes, 0);
}
