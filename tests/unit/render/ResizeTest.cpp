// A change of the window's size: the pictures of the old size stand in, stretched, for those of the
// new size while a frame makes only a few of them (making them all in one frame freezes the game).
#include "RenderFixture.h"

#include <SDL.h>

#include <string>
#include <vector>

using engine::Color;
using engine::Renderer;
using engine::RenderSystem;

namespace {

class ResizeTest : public test::RenderTest {
protected:
    void SetUp() override {
        test::RenderTest::SetUp();
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "no video driver for a window: " << SDL_GetError();
        _window = SDL_CreateWindow("resize", 0, 0, 960, 540, SDL_WINDOW_HIDDEN);
        ASSERT_NE(_window, nullptr) << SDL_GetError();
        ASSERT_TRUE(Renderer::Get().OpenWindow(_window));
    }
    void TearDown() override {
        test::RenderTest::TearDown();  // shuts the renderer down before its window goes
        if (_window) SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void Resize(int w, int h) {
        SDL_SetWindowSize(_window, w, h);
        SDL_PumpEvents();
        Renderer::Get().OnResize();
    }
    static long Rasters() { return Renderer::Get().stats().spriteRasters; }
    // The sprite pictures made in each of `n` frames.
    static std::vector<long> MadePerFrame(int n) {
        std::vector<long> made;
        for (int frame = 0; frame < n; ++frame) {
            const long before = Rasters();
            RenderSystem::DrawFrameNow();
            made.push_back(Rasters() - before);
        }
        return made;
    }

    SDL_Window* _window = nullptr;
};

// Six sprites, each its own picture, in a row across the view (the camera at the origin, ten units
// tall): their middles in pixels of a view `width` wide.
const std::vector<std::string> kColours{"#ff0000", "#00ff00", "#0000ff", "#ffff00", "#00ffff", "#ff00ff"};
constexpr float kFirstX = -7.5f;
constexpr float kStep = 3;
int MiddleX(int i, float width) { return static_cast<int>(width / 2 + (kFirstX + kStep * i) * width / (10 * 16.0f / 9)); }

TEST_F(ResizeTest, AfterAChangeOfSizeOldPicturesStandInWhileAFewNewOnesAreMadeEachFrame) {
    MakeCamera({0, 0});
    std::vector<engine::SpriteRenderer*> sprites;
    for (size_t i = 0; i < kColours.size(); ++i) {
        const std::string name = "s" + std::to_string(i);
        WriteSprite(name, test::SquareSvg(kColours[i]));
        sprites.push_back(MakeSprite(name, name, {kFirstX + kStep * static_cast<float>(i), 0, 0}, {2, 2}));
    }
    RenderSystem::DrawFrameNow();
    ASSERT_EQ(Rasters(), 6);
    ASSERT_EQ(Renderer::Get().outputSize().x, 960);

    Resize(1920, 1080);
    ASSERT_EQ(Renderer::Get().outputSize().x, 1920) << "the window's new size reached the renderer";
    // Frame by frame: a few new pictures, every sprite drawn (the rest stretched from the old size).
    std::vector<long> made;
    std::vector<long> stretched;
    for (int frame = 0; frame < 5; ++frame) {
        const Renderer::Stats before = Renderer::Get().stats();
        RenderSystem::DrawFrameNow();
        const Renderer::Stats after = Renderer::Get().stats();
        made.push_back(after.spriteRasters - before.spriteRasters);
        stretched.push_back(after.stretchedCopies - before.stretchedCopies);
        EXPECT_EQ(after.copies - before.copies, 6) << "frame " << frame << ": every sprite is drawn";
        for (int i = 0; i < 6; ++i) {
            const Color c = Renderer::Get().ReadPixel(MiddleX(i, 1920), 540);
            const std::string& want = kColours[static_cast<size_t>(i)];
            const Color expected{static_cast<std::uint8_t>(std::stoi(want.substr(1, 2), nullptr, 16)),
                                 static_cast<std::uint8_t>(std::stoi(want.substr(3, 2), nullptr, 16)),
                                 static_cast<std::uint8_t>(std::stoi(want.substr(5, 2), nullptr, 16)), 255};
            EXPECT_TRUE(test::Near(c, expected)) << "frame " << frame << ", sprite " << i << " in its place";
        }
    }
    const long k = Renderer::kPicturesPerFrameAfterResize;
    EXPECT_EQ(made, (std::vector<long>{k, k, 6 - 2 * k, 0, 0}));
    EXPECT_EQ(stretched, (std::vector<long>{6 - k, 6 - 2 * k, 0, 0, 0}));

    // Caught up: a new size asked for later is made at once, however many.
    for (auto* s : sprites) s->SetSize({2.5f, 2.5f});
    const long before = Rasters();
    RenderSystem::DrawFrameNow();
    EXPECT_EQ(Rasters() - before, 6);
}

// Large pictures count by their pixels: once a frame has made a quarter of the view's, the rest wait.
TEST_F(ResizeTest, AFrameAfterAChangeOfSizeMakesFewerLargePictures) {
    MakeCamera({0, 0});
    WriteSprite("left", test::SquareSvg("#ff0000"));
    WriteSprite("right", test::SquareSvg("#0000ff"));
    // 8 units of the 10 the view is tall: each over a third of the view's pixels.
    MakeSprite("Left", "left", {-4.2f, 0, 0}, {8, 8});
    MakeSprite("Right", "right", {4.2f, 0, 0}, {8, 8});
    RenderSystem::DrawFrameNow();
    ASSERT_EQ(Rasters(), 2);

    Resize(1920, 1080);
    ASSERT_EQ(Renderer::Get().outputSize().x, 1920);
    RenderSystem::DrawFrameNow();
    EXPECT_EQ(Rasters(), 3) << "one large picture made in the first frame";
    EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(960 - 454, 540), {255, 0, 0, 255}));
    EXPECT_TRUE(test::Near(Renderer::Get().ReadPixel(960 + 454, 540), {0, 0, 255, 255})) << "the other stands in";
    EXPECT_EQ(MadePerFrame(3), (std::vector<long>{1, 0, 0}));
}

}  // namespace
