// Drawing only what changed: the area the bookkeeping finds for each kind of change, and frames
// drawn in part that come out pixel for pixel as the same frames drawn whole, offscreen and in a
// window that is resized.
#include "RenderFixture.h"

#include "engine/render/DrawList.h"

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

using engine::Color;
using engine::DrawCommand;
using engine::DrawList;
using engine::PixelRect;
using engine::RectF;
using engine::RectSet;
using engine::Renderer;

namespace {

// ---- the bookkeeping, on lists made by hand

constexpr PixelRect kView{0, 0, 400, 300};

DrawCommand Command(long picture, RectF dst, std::uint32_t color = 0xffffffff, bool whole = false) {
    DrawCommand c;
    c.kind = picture ? DrawCommand::Kind::Copy : DrawCommand::Kind::Fill;
    c.textureId = picture;
    c.dst = dst;
    c.color = color;
    c.whole = whole;
    c.bounds = engine::CoveringRect(dst.x, dst.y, dst.w, dst.h).Intersection(kView);
    return c;
}

PixelRect BoundsOf(RectF dst) { return engine::CoveringRect(dst.x, dst.y, dst.w, dst.h); }

// Every pixel of `want` lies in one of the rectangles.
bool Covers(const RectSet& set, PixelRect want) {
    for (int y = want.y; y < want.bottom(); ++y) {
        for (int x = want.x; x < want.right(); ++x) {
            bool in = false;
            for (const PixelRect& r : set) in = in || r.Contains({x, y, 1, 1});
            if (!in) return false;
        }
    }
    return true;
}

TEST(DrawListTest, TheChangedAreaIsTheOldAndNewPlaceOfWhatChangedAndNothingElse) {
    const RectF sky{0, 0, 400, 300};
    const RectF a{10, 10, 40, 40}, b{30, 20, 40, 40}, far{300, 200, 40, 40};
    const RectF moved{13.5f, 11, 40, 40};
    struct Case {
        const char* what;
        std::vector<DrawCommand> before, after;
        PixelRect changed;  // every pixel of it is drawn again
        PixelRect most;     // no more pixels than this has (empty: those of `changed`)
    };
    const auto frame = [&](std::vector<DrawCommand> middle) {
        std::vector<DrawCommand> out{Command(1, sky)};
        out.insert(out.end(), middle.begin(), middle.end());
        out.push_back(Command(0, far, 0x20408080));  // translucent, on top of everything
        return out;
    };
    const Case cases[] = {
        {"nothing changed", frame({Command(2, a)}), frame({Command(2, a)}), {}, {}},
        {"a sprite moved", frame({Command(2, a)}), frame({Command(2, moved)}), BoundsOf(a).Union(BoundsOf(moved)), {}},
        {"a sprite appeared", frame({Command(2, a)}), frame({Command(2, a), Command(3, b)}), BoundsOf(b), {}},
        {"a sprite went", frame({Command(2, a), Command(3, b)}), frame({Command(2, a)}), BoundsOf(b), {}},
        {"its colour changed", frame({Command(2, a)}), frame({Command(2, a, 0xffffff80)}), BoundsOf(a), {}},
        {"its picture changed", frame({Command(2, a)}), frame({Command(4, a)}), BoundsOf(a), {}},
        // where they overlap, the other one is on top now
        {"two overlapping swapped order", frame({Command(2, a), Command(3, b)}), frame({Command(3, b), Command(2, a)}),
         BoundsOf(a).Intersection(BoundsOf(b)), BoundsOf(a).Union(BoundsOf(b))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList::Frame shown, next;
        shown.commands = c.before;
        next.commands = c.after;
        RectSet changed;
        ASSERT_TRUE(DrawList::Changed(shown, next, kView, 0.5f, changed));
        EXPECT_TRUE(Covers(changed, c.changed.Intersection(kView)));
        EXPECT_LE(changed.area(), (c.most.empty() ? c.changed : c.most).Intersection(kView).area())
            << "no more than what changed";
    }
}

TEST(DrawListTest, ASpriteAddedAmongManyChangesOnlyItsOwnPlace) {
    DrawList::Frame shown, next;
    for (int k = 0; k < 40; ++k) {
        const DrawCommand c = Command(10 + k, {static_cast<float>(k * 9), 100, 8, 8});
        shown.commands.push_back(c);
        next.commands.push_back(c);
        if (k == 5) next.commands.push_back(Command(99, {200, 200, 10, 10}));
    }
    RectSet changed;
    ASSERT_TRUE(DrawList::Changed(shown, next, kView, 0.5f, changed));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0], BoundsOf({200, 200, 10, 10})) << "the ones after it are the same, one place on";
}

TEST(DrawListTest, AStretchedCopyUnderAChangeIsRedrawnWholeOrNotAtAll) {
    DrawList::Frame shown, next;
    const RectF stretched{100, 100, 120, 30};  // redrawn whole: a clip would change its pixels
    const RectF apart{300, 250, 20, 20};       // touches nothing that changes: stays out
    for (DrawList::Frame* f : {&shown, &next}) {
        f->commands = {Command(1, {0, 0, 400, 300}), Command(2, stretched, 0xffffffff, true),
                       Command(3, apart, 0xffffffff, true)};
    }
    next.commands.push_back(Command(4, {200, 90, 10, 10}));  // over its right end
    RectSet changed;
    ASSERT_TRUE(DrawList::Changed(shown, next, kView, 0.5f, changed));
    EXPECT_TRUE(Covers(changed, BoundsOf(stretched)));
    for (const PixelRect& r : changed) EXPECT_FALSE(r.Intersects(BoundsOf(apart)));
}

TEST(DrawListTest, AFrameDrawnWholeWhenMostOfTheViewOrTheClearChanged) {
    DrawList::Frame shown, next;
    shown.commands = {Command(1, {0, 0, 100, 100})};
    next.commands = {Command(1, {0, 0, 390, 290})};
    RectSet changed;
    EXPECT_FALSE(DrawList::Changed(shown, next, kView, 0.5f, changed)) << "most of the view";
    next.commands = shown.commands;
    next.clear = 0x102030ff;
    EXPECT_FALSE(DrawList::Changed(shown, next, kView, 0.5f, changed)) << "another clear";
}

TEST(DrawListTest, RectanglesMergeWhenTheyOverlapAndStayWithinTheirNumber) {
    RectSet set;
    set.Add({0, 0, 10, 10});
    set.Add({5, 5, 10, 10});
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(set[0], (PixelRect{0, 0, 15, 15}));
    set.Add({2, 2, 3, 3});
    EXPECT_EQ(set.size(), 1) << "held already";
    for (int k = 0; k < 3 * RectSet::kMaxRects; ++k) set.Add({20 + 30 * k, 100, 5, 5});
    EXPECT_LE(set.size(), RectSet::kMaxRects);
    for (int k = 0; k < 3 * RectSet::kMaxRects; ++k) EXPECT_TRUE(Covers(set, {20 + 30 * k, 100, 5, 5})) << k;
}

// ---- frames drawn in part against the same frames drawn whole

class DirtyTest : public test::RenderTest {
protected:
    void SetUp() override {
        test::RenderTest::SetUp();
        // A sky whose columns are all alike (drawn as strips), and a large picture with clear,
        // solid and see-through parts (drawn tile by tile).
        WriteSprite("sky", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"><defs>"
                           "<linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                           "<stop offset=\"0\" stop-color=\"#3060a0\"/><stop offset=\"1\" stop-color=\"#a0d0f0\"/>"
                           "</linearGradient></defs><rect width=\"64\" height=\"64\" fill=\"url(#g)\"/></svg>");
        WriteSprite("holes", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                             "<rect x=\"16\" y=\"16\" width=\"32\" height=\"32\" fill=\"#804020\"/>"
                             "<circle cx=\"48\" cy=\"48\" r=\"10\" fill=\"#20a040\" fill-opacity=\"0.5\"/></svg>");
    }

    // Frame `k` of a short story with every kind of change, drawn through the renderer.
    void DrawStory(int k) {
        Renderer& r = Renderer::Get();
        const engine::Vec2 size = r.outputSize();
        const auto picture = [&](const char* name, int w, int h) {
            return r.SpriteTexture(*engine::Sprites::Load(std::string("Sprite/") + name), w, h);
        };
        const int t = k <= 1 ? 0 : k;  // frame 1 is frame 0 again
        r.Clear(k >= 11 ? Color{40, 10, 10, 255} : Color{10, 20, 30, 255});
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        r.DrawTexture(picture("sky", w, h * 3 / 4), {0, 0, size.x, static_cast<float>(h * 3 / 4)});
        r.FillRect({0, size.y * 0.6f, size.x, size.y * 0.4f}, {60, 120, 60, 255});
        r.DrawTexture(picture("holes", 256, 160), {100, 40, 256, 160});
        // a sprite that moves, changes its tint, and changes place with another in the order
        const float ax = 20 + (k >= 2 ? 3.5f : 0) + (k >= 9 ? 1.25f * static_cast<float>(k - 8) : 0);
        const Color aTint = k >= 5 ? Color{255, 255, 255, 128} : Color::White();
        const auto drawA = [&] { r.DrawTexture(picture("red", 40, 40), {ax, 20, 40, 40}, 0, false, false, aTint); };
        const auto drawB = [&] { r.DrawTexture(picture("green", 30, 30), {45, 35, 30, 30}); };
        if (k >= 6) {
            drawB();
            drawA();
        } else {
            drawA();
            drawB();
        }
        // one that comes and goes, under the translucent band
        if (k == 3) r.DrawTexture(picture("blue", 24, 24), {100, 10, 24, 24});
        // something under the band changes colour while the band stays
        r.FillRect({130, 12, 20, 20}, k >= 7 ? Color{250, 200, 0, 255} : Color{0, 200, 250, 255});
        r.FillRect({90, 5, 80, 40}, {255, 255, 255, 90});
        // a stretched copy, and a change over half of it
        r.DrawTexture(picture("redYellow", 64, 64), {60, 70, 90, 25});
        if (k >= 8) r.FillRect({140, 60, 15, 15}, {0, 0, 0, 200});
        // a turned copy that turns on
        r.DrawTexture(picture("redYellow", 30, 30), {150, 50, 30, 30}, 10.0f * static_cast<float>(std::min(t, 10)));
        // triangles that move
        const float gx = 10 + (k >= 9 ? 2.5f : 0);
        const engine::Vertex tri[3] = {{{gx, 90}, {255, 0, 255, 200}, {0, 0}},
                                       {{gx + 30, 95}, {255, 255, 0, 200}, {1, 0}},
                                       {{gx + 10, 110}, {0, 255, 255, 200}, {0, 1}}};
        r.DrawGeometry(nullptr, tri, 3, nullptr, 0);
        // part of a picture (a sheet's tile), moving
        r.DrawTexturePart(picture("redYellow", 64, 64), {0.25f, 0, 0.5f, 1}, {static_cast<float>(120 + t), 80, 32, 64});
        // a line of text
        r.DrawTexture(r.TextTexture(k >= 4 ? "Score 12" : "Score 11", 14, {255, 255, 255, 255}), {5, 2, 60, 18});
    }
    // Every pixel of the view now.
    static std::vector<Color> Shot() {
        Renderer& r = Renderer::Get();
        const engine::Vec2 size = r.outputSize();
        std::vector<Color> out;
        out.reserve(static_cast<size_t>(size.x * size.y));
        for (int y = 0; y < static_cast<int>(size.y); ++y) {
            for (int x = 0; x < static_cast<int>(size.x); ++x) out.push_back(r.ReadPixel(x, y));
        }
        return out;
    }
    // The first pixel that differs, or "".
    static std::string FirstDifference(const std::vector<Color>& a, const std::vector<Color>& b, int width) {
        if (a.size() != b.size()) return "the frames differ in size";
        for (size_t i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i])) {
                return "pixel (" + std::to_string(i % width) + ", " + std::to_string(i / width) + "): " +
                       std::to_string(a[i].r) + "," + std::to_string(a[i].g) + "," + std::to_string(a[i].b) +
                       " drawn whole, " + std::to_string(b[i].r) + "," + std::to_string(b[i].g) + "," +
                       std::to_string(b[i].b) + " drawn in part";
            }
        }
        return "";
    }
};

constexpr int kStoryFrames = 13;

TEST_F(DirtyTest, EveryKindOfChangeDrawnInPartLooksAsTheFrameDrawnWholeAtEverySize) {
    // A view of 16:9, one with bars left and right, one with bars above and below.
    const engine::Vec2 sizes[] = {{480, 270}, {700, 200}, {360, 360}};
    for (const engine::Vec2 size : sizes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + " x " + std::to_string(static_cast<int>(size.y)));
        std::vector<std::vector<Color>> whole;
        Renderer& r = Renderer::Get();
        r.SetFullRedraw(true);
        ASSERT_TRUE(Offscreen(static_cast<int>(size.x), static_cast<int>(size.y)));
        for (int k = 0; k < kStoryFrames; ++k) {
            DrawStory(k);
            whole.push_back(Shot());
        }
        EXPECT_EQ(r.stats().partFrames + r.stats().stillFrames, 0);
        r.SetFullRedraw(false);
        ASSERT_TRUE(Offscreen(static_cast<int>(size.x), static_cast<int>(size.y)));
        const int width = static_cast<int>(r.outputSize().x);
        for (int k = 0; k < kStoryFrames; ++k) {
            const Renderer::Stats before = r.stats();
            DrawStory(k);
            const std::vector<Color> part = Shot();
            EXPECT_EQ(FirstDifference(whole[static_cast<size_t>(k)], part, width), "") << "frame " << k;
            const Renderer::Stats after = r.stats();
            if (k == 1) {
                EXPECT_EQ(after.stillFrames - before.stillFrames, 1) << "frame 1 is frame 0 again";
                EXPECT_EQ(after.redrawnPixels, before.redrawnPixels) << "nothing drawn again";
            }
            if (k >= 2 && k <= 10) {
                EXPECT_EQ(after.partFrames - before.partFrames, 1) << "frame " << k << " drawn in part";
            }
        }
        EXPECT_EQ(r.stats().wholeFrames, 2) << "the first frame, and the one with another clear";
    }
}

TEST_F(DirtyTest, AWindowKeepsWhatWasNotDrawnAgainAcrossPresentsAndAResize) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Renderer& r = Renderer::Get();
    std::vector<std::vector<Color>> frames[2];
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "drawn whole" : "drawn in part");
        r.SetFullRedraw(pass == 0);
        SDL_Window* window = SDL_CreateWindow("dirty", 0, 0, 480, 270, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        ASSERT_TRUE(r.OpenWindow(window));
        for (int k = 0; k < kStoryFrames; ++k) {
            if (k == 6) {
                // wider than 21:9: bars come, the view moves right
                SDL_SetWindowSize(window, 800, 270);
                r.OnResize();
            }
            DrawStory(k);
            r.Present();
            frames[pass].push_back(Shot());
        }
        if (pass == 1) {
            EXPECT_GT(r.stats().partFrames, 0) << "the window is drawn in part";
        }
        r.Shutdown();
        SDL_DestroyWindow(window);
    }
    r.SetFullRedraw(false);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    for (int k = 0; k < kStoryFrames; ++k) {
        EXPECT_EQ(FirstDifference(frames[0][static_cast<size_t>(k)], frames[1][static_cast<size_t>(k)], k < 6 ? 480 : 630),
                  "")
            << "frame " << k;
    }
}

}  // namespace

namespace {

TEST_F(DirtyTest, TheFirstFrameOnANewTargetIsDrawnWholeWhateverTheLastOneWas) {
    Renderer& r = Renderer::Get();
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open == 0 ? "first target" : "a target opened again");
        ASSERT_TRUE(Offscreen(64, 36));
        const long wholeBefore = r.stats().wholeFrames;
        // cleared to a colour whose clear looks like the new target's untouched pixels but is not
        r.Clear({0, 0, 0, 0});
        r.FillRect({0, 0, 4, 4}, {255, 0, 0, 255});
        EXPECT_EQ(r.ReadPixel(30, 20), (Color{0, 0, 0, 255})) << "the clear reached every pixel";
        EXPECT_EQ(r.stats().wholeFrames - wholeBefore, 1);
    }
}

}  // namespace
