// Pictures made once and drawn as they are: an outlined label as one picture with its colours in
// it, drawn untinted, must land on the screen as its eight outline copies and the letters did.
#include "RenderFixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using engine::Color;
using engine::RectF;
using engine::Renderer;
using engine::RenderSystem;

namespace {

class PictureTest : public test::RenderTest {
protected:
    // The pixels of a rectangle of the last drawn frame, row by row.
    static std::vector<Color> Pixels(int x0, int y0, int w, int h) {
        std::vector<Color> out;
        out.reserve(static_cast<size_t>(w) * h);
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) out.push_back(Renderer::Get().ReadPixel(x, y));
        }
        return out;
    }
    // A background of two colours side by side, so the outline lies over more than one.
    static void Background() {
        Renderer& r = Renderer::Get();
        r.Clear({90, 170, 230, 255});
        r.FillRect({0, 0, 200, 200}, {120, 200, 90, 255});
        r.FillRect({0, 100, 400, 100}, {250, 240, 200, 120});  // translucent
    }
    static int Largest(const std::vector<Color>& a, const std::vector<Color>& b) {
        int most = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            most = std::max({most, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
        }
        return most;
    }
};

TEST_F(PictureTest, AnOutlinedLineIsOnePictureThatDrawsAsItsOutlineCopiesAndLettersDid) {
    ASSERT_TRUE(Offscreen(400, 200));
    Renderer& r = Renderer::Get();
    struct Case {
        const char* text;
        int size;
        Color color;
        Color outline;
        int spread;
    };
    const Case cases[] = {
        {"Play 37", 64, {255, 255, 255, 255}, {40, 44, 60, 255}, 4},
        {"x2 Gold", 40, {255, 220, 80, 255}, {40, 44, 60, 255}, 3},
        {"faded", 48, {255, 255, 255, 140}, {40, 44, 60, 255}, 2},  // a label fading out
        {"ink", 48, {250, 250, 250, 255}, {30, 30, 30, 160}, 1},    // a see-through outline
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const engine::Texture* letters = r.TextTexture(c.text, c.size, Color::White());
        ASSERT_NE(letters, nullptr) << "DejaVu Sans (fonts-dejavu-core) or a font under assets/Font is needed";
        const engine::Vec2 size = Renderer::TextureSize(letters);
        const RectF at{20, 30, size.x, size.y};

        // As drawn before: eight tinted copies of the white letters, the letters over them.
        Background();
        Color edge = c.outline;
        edge.a = static_cast<std::uint8_t>(c.outline.a * c.color.a / 255);
        for (const Renderer::Offset& o : Renderer::OutlineOffsets(c.spread)) {
            r.DrawTexture(letters, {at.x + static_cast<float>(o.x), at.y + static_cast<float>(o.y), at.w, at.h}, 0,
                          false, false, edge);
        }
        r.DrawTexture(letters, at, 0, false, false, c.color);
        const int w = static_cast<int>(size.x) + 2 * c.spread, h = static_cast<int>(size.y) + 2 * c.spread;
        const auto copies = Pixels(20 - c.spread, 30 - c.spread, w, h);

        // One picture, drawn untinted, `spread` larger on every side.
        const long rendersBefore = r.stats().textRenders;
        const engine::Texture* whole = r.OutlinedTextTexture(c.text, c.size, c.color, c.outline, c.spread);
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(Renderer::TextureSize(whole).x, size.x + 2 * c.spread);
        EXPECT_EQ(Renderer::TextureSize(whole).y, size.y + 2 * c.spread);
        EXPECT_EQ(r.OutlinedTextTexture(c.text, c.size, c.color, c.outline, c.spread), whole) << "made once";
        EXPECT_EQ(r.stats().textRenders, rendersBefore + 1);
        Background();
        const long copiesBefore = r.stats().copies;
        const auto d = static_cast<float>(c.spread);
        r.DrawTexture(whole, {at.x - d, at.y - d, at.w + 2 * d, at.h + 2 * d});
        EXPECT_EQ(r.stats().copies, copiesBefore + 1);
        const auto baked = Pixels(20 - c.spread, 30 - c.spread, w, h);

        // The same up to the rounding of one blend against nine.
        EXPECT_LE(Largest(copies, baked), 4);
        // and something is drawn: many pixels far from the background alone
        Background();
        const auto bare = Pixels(20 - c.spread, 30 - c.spread, w, h);
        int drawn = 0;
        for (size_t i = 0; i < bare.size(); ++i) drawn += Largest({bare[i]}, {baked[i]}) > 30;
        EXPECT_GT(drawn, w * h / 20);
    }
}

// A turned sprite is copied from a picture turned once to the nearest step: turns at angles within a
// step share it, the picture lands where the turn puts the sprite's colours, and the cache of turns
// keeps to its budget however many angles are asked for.
TEST_F(PictureTest, TurnedSpritesAreDrawnFromPicturesTurnedOncePerStep) {
    ASSERT_TRUE(Offscreen());
    Renderer& r = Renderer::Get();
    MakeCamera({0, 0}, {10, 20, 30, 255});
    // 2 × 2 units at the origin: 216 pixels around (960, 540); red left, yellow right.
    engine::SpriteRenderer* square = MakeSprite("Square", "redYellow", {0, 0, 0}, {2, 2});
    struct Case {
        float worldDegrees;  // counter-clockwise in the world: clockwise on the screen
        int yellowX, yellowY, redX, redY;
    };
    const Case cases[] = {
        {-90, 960, 600, 960, 480},   // a quarter clockwise: yellow below
        {90, 960, 480, 960, 600},    // a quarter the other way: yellow above
        {180, 900, 540, 1020, 540},  // half a turn: yellow on the left
        {-89, 960, 600, 960, 480},   // within the step of a quarter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldDegrees);
        square->transform().SetRotation(engine::Rotation::AboutZ(c.worldDegrees));
        RenderSystem::DrawFrameNow();
        EXPECT_TRUE(test::Near(r.ReadPixel(c.yellowX, c.yellowY), {255, 255, 0, 255}));
        EXPECT_TRUE(test::Near(r.ReadPixel(c.redX, c.redY), {255, 0, 0, 255}));
        // nothing beyond the turned square
        EXPECT_TRUE(test::Near(r.ReadPixel(960 + 115, 540 + 115), {10, 20, 30, 255}));
    }
    EXPECT_EQ(r.stats().turnRasters, 3) << "-89 degrees draws the turn made for -90";

    // A whole tumble of a bird-sized sprite, over and over: each step made once, the cache within
    // its budget.
    square->SetSize({0.5f, 0.5f});
    const long before = r.stats().turnRasters;
    for (int round = 0; round < 2; ++round) {
        for (int a = 0; a < 360; ++a) {
            square->transform().SetRotation(engine::Rotation::AboutZ(static_cast<float>(a) + 0.3f));
            RenderSystem::DrawFrameNow();
        }
    }
    const engine::Renderer::Stats st = r.stats();
    EXPECT_EQ(st.turnRasters - before, 360 / Renderer::kTurnStepDegrees);
    EXPECT_LE(st.turnCacheBytes, std::max(Renderer::kTurnCacheMinBytes, 4L * 1920 * 1080));
    EXPECT_EQ(st.turnedCopies, 4 + 720);
}

// The pictures of a scene that is left are let go before the next scene's first picture is made,
// however much room the cache has: the two sets are never held at once.
TEST_F(PictureTest, TheOldScenesPicturesGoBeforeTheNextScenesAreMade) {
    ASSERT_TRUE(Offscreen());
    Renderer& r = Renderer::Get();
    RenderSystem::Install();
    MakeCamera({0, 0});
    MakeSprite("Old", "red", {-3, 0, 0}, {3, 3});
    MakeSprite("Tumbling", "green", {3, 0, 0}, {1, 1})->transform().SetRotation(engine::Rotation::AboutZ(30));
    RenderSystem::DrawFrameNow();
    ASSERT_EQ(r.stats().spriteCacheSize, 2);
    ASSERT_EQ(r.stats().turnCacheSize, 1);

    engine::World::Get().LoadSceneNow(0);
    MakeCamera({0, 0});
    MakeSprite("New", "blue", {0, 0, 0}, {2, 2});
    RenderSystem::DrawFrameNow();
    EXPECT_EQ(r.stats().spriteCacheSize, 1) << "only the new scene's picture";
    EXPECT_EQ(r.stats().turnCacheSize, 0);
    EXPECT_EQ(r.stats().spriteCacheBytes, 4L * 216 * 216 + 64);
    EXPECT_TRUE(test::Near(r.ReadPixel(960, 540), {0, 0, 255, 255}));

    // Later frames keep what they draw as before.
    MakeSprite("Red again", "red", {-5, 0, 0}, {1, 1});
    RenderSystem::DrawFrameNow();
    EXPECT_EQ(r.stats().spriteCacheSize, 2);
}

}  // namespace
