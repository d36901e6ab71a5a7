// What drawing one frame costs at the canvas's reference size: 300 sprites of a handful of pictures
// at their drawn sizes and 10 lines of text, into the 1920 × 1080 offscreen target with the software
// renderer (the headless shot path; a window adds only its present). Pictures and texts are cached
// after the first frame, as in the game; one variant changes every text each frame, as a running
// score does.
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/AssetLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace engine;

constexpr int kSprites = 300;
constexpr int kTexts = 10;
const char* const kColours[] = {"#e03020", "#f0d000", "#3080f0", "#30c060", "#ffffff", "#a040c0"};

long g_frame = 0;
bool g_changingTexts = false;

void WriteSprites(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "Sprite");
    int i = 0;
    for (const char* colour : kColours) {
        std::ofstream(root / "Sprite" / fmt::format("bird{}.svg", i++))
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\">"
               "<ellipse cx=\"64\" cy=\"70\" rx=\"56\" ry=\"44\" fill=\"" << colour << "\"/>"
               "<circle cx=\"88\" cy=\"48\" r=\"22\" fill=\"" << colour << "\" stroke=\"#202020\" stroke-width=\"4\"/>"
               "<circle cx=\"94\" cy=\"44\" r=\"6\" fill=\"#000000\"/>"
               "<path d=\"M108 50 L126 56 L108 62 Z\" fill=\"#ff9900\"/></svg>";
    }
}

void DrawTexts() {
    Renderer& r = Renderer::Get();
    for (int i = 0; i < kTexts; ++i) {
        const std::string text = g_changingTexts ? fmt::format("Score {}", g_frame * kTexts + i) : fmt::format("Level {}", i);
        const Texture* t = r.TextTexture(text, 48, Color::White());
        const Vec2 size = Renderer::TextureSize(t);
        r.DrawTexture(t, {40.0f + 180.0f * (i % 5), 40.0f + 80.0f * (i / 5), size.x, size.y});
    }
}

// The scene: a camera and 300 sprites spread over the view, sizes from 0.5 to 2 units.
void BuildScene() {
    World& world = World::Get();
    world.Reset();
    Time::Reset();
    world.RegisterScene(0, "Bench", [](Scene&) {});
    world.LoadSceneNow(0);
    SceneObject* camera = world.CreateObject("Main Camera");
    camera->transform().SetPosition({0, 0, -10});
    camera->AddComponent<Camera>();
    for (int i = 0; i < kSprites; ++i) {
        SceneObject* o = world.CreateObject(fmt::format("Sprite{}", i));
        const float x = -8.5f + static_cast<float>((i * 37) % 170) / 10.0f;
        const float y = -4.5f + static_cast<float>((i * 53) % 90) / 10.0f;
        o->transform().SetPosition({x, y, static_cast<float>(i % 3)});
        auto* r = o->AddComponent<SpriteRenderer>(Sprites::Load(fmt::format("Sprite/bird{}", i % 6)));
        const float side = 0.5f + 0.5f * static_cast<float>(i % 4);
        r->SetSize({side, side});
        r->SetSortingOrder(i % 2);
        r->SetFlipX(i % 5 == 0);
    }
}

void DrawFrames(benchmark::State& state, bool changingTexts) {
    const auto root = std::filesystem::temp_directory_path() / "flockup_render_bench";
    WriteSprites(root);
    AssetLoader::Instance().SetRoots({root});
    Sprites::Clear();
    if (!Renderer::Get().OpenOffscreen(1920, 1080)) {
        state.SkipWithError("no offscreen target");
        return;
    }
    BuildScene();
    RenderSystem::ClearOverlays();
    RenderSystem::SetOverlay("texts", DrawTexts, RenderSystem::kCanvasOrder);
    g_changingTexts = changingTexts;
    RenderSystem::DrawFrameNow();  // pictures and fonts made once, as the first frame of a run does
    for (auto _ : state) {
        ++g_frame;
        RenderSystem::DrawFrameNow();
        benchmark::DoNotOptimize(Renderer::Get().ReadPixel(960, 540));
    }
    state.counters["drawn"] = RenderSystem::drawnLastFrame();
    state.counters["rasters"] = static_cast<double>(Renderer::Get().stats().spriteRasters);
    RenderSystem::ClearOverlays();
    World::Get().Reset();
    Renderer::Get().Shutdown();
}

void BM_DrawFrame300Sprites10Texts(benchmark::State& state) { DrawFrames(state, false); }
void BM_DrawFrame300Sprites10ChangingTexts(benchmark::State& state) { DrawFrames(state, true); }

}  // namespace

BENCHMARK(BM_DrawFrame300Sprites10Texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame300Sprites10ChangingTexts)->Unit(benchmark::kMillisecond);
