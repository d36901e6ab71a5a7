// The game's own costs, on its real scenes and data: the game is started as the binary starts it
// (headless, seed 7, its own player playing), then measured where it stands.
//   - the two tables parsed (the barrier table and the shop table)
//   - one full frame drawn offscreen at 1920 x 1080 with the software renderer, on the title and
//     while playing (counters: copies, stretched and turned copies, pixels blended and copied)
//   - one frame tick headless (input, physics, ticks, calls; nothing drawn)
//   - one physics step of a full level: the course, its caged birds, 30 called birds, what
//     particles are live
//   - the game scene built, its level laid out (the barrier layer's start hook)
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>
#include "engine/platform/App.h"
#include "engine/platform/AssetLoader.h"
#include "engine/platform/Script.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/GameMgr.h"
#include "game/ShopItemCsv.h"
#include "level/BarrierConfigItem.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using engine::App;
using engine::Renderer;
using engine::Time;

// The running game, started once for all the benchmarks below, in their order.
class Game {
public:
    static Game& Get() {
        static Game game;
        return game;
    }
    bool ok() const { return _ok; }
    // Runs frames until `seconds` of game time have passed since the start.
    void AdvanceTo(double seconds) {
        while (_ok && Time::realtimeSinceStartup() < seconds) {
            if (!App::Get().Frame()) _ok = false;
        }
    }
    // Draws offscreen from now on (a headless run draws only for shots).
    bool Offscreen() {
        if (!Renderer::Get().ready() && !Renderer::Get().OpenOffscreen(1920, 1080)) return false;
        return true;
    }

private:
    Game() {
        const auto data = std::filesystem::temp_directory_path() / "flockup_game_bench";
        std::filesystem::remove_all(data);
        engine::AppConfig config;
        config.headless = true;
        config.seed = 7;
        config.autoplay = true;
        config.dataDir = data;
        Pelto::RegisterScenes();
        _ok = App::Get().Init(config, {});
    }
    bool _ok = false;
};

void ReportDraws(benchmark::State& state, const Renderer::Stats& before, const Renderer::Stats& after) {
    const double n = static_cast<double>(state.iterations());
    if (n <= 0) return;
    state.counters["copies"] = static_cast<double>(after.copies - before.copies) / n;
    state.counters["stretched"] = static_cast<double>(after.stretchedCopies - before.stretchedCopies) / n;
    state.counters["turned"] = static_cast<double>(after.turnedCopies - before.turnedCopies) / n;
    state.counters["blendedPx"] = static_cast<double>(after.blendedPixels - before.blendedPixels) / n;
    state.counters["copiedPx"] = static_cast<double>(after.copiedPixels - before.copiedPixels) / n;
    state.counters["geometry"] = static_cast<double>(after.geometryDraws - before.geometryDraws) / n;
}

void BM_ParseBothTables(benchmark::State& state) {
    const auto& assets = engine::AssetLoader::Instance();
    if (!Game::Get().ok()) return state.SkipWithError("the game does not start");
    const auto barrierFile = assets.Resolve(Pelto::BarrierConfigItem::kAssetPath, {".csv"});
    const auto shopFile = assets.Resolve(Pelto::ShopItemCsv::kAssetPath, {".csv"});
    if (!barrierFile || !shopFile) return state.SkipWithError("the tables are missing");
    const std::string barrier = engine::AssetLoader::ReadFile(*barrierFile).value_or("");
    const std::string shop = engine::AssetLoader::ReadFile(*shopFile).value_or("");
    for (auto _ : state) {
        Pelto::BarrierConfigItem barriers;
        barriers.Load(barrier);
        Pelto::ShopItemCsv items;
        items.Load(shop);
        benchmark::DoNotOptimize(barriers.IsLoaded() && items.IsLoaded());
    }
}

void DrawAt(benchmark::State& state, double seconds) {
    Game& game = Game::Get();
    game.AdvanceTo(seconds);
    if (!game.ok() || !game.Offscreen()) return state.SkipWithError("no game or no offscreen target");
    engine::RenderSystem::DrawFrameNow();  // pictures made once, as the first frame of a screen does
    const Renderer::Stats before = Renderer::Get().stats();
    for (auto _ : state) {
        engine::RenderSystem::DrawFrameNow();
        benchmark::DoNotOptimize(Renderer::Get().ReadPixel(960, 540));
    }
    ReportDraws(state, before, Renderer::Get().stats());
    state.counters["drawn"] = engine::RenderSystem::drawnLastFrame();
}

void BM_DrawTitleFrame1080(benchmark::State& state) { DrawAt(state, 1.8); }
void BM_DrawPlayingFrame1080(benchmark::State& state) { DrawAt(state, 20.0); }

void BM_FrameTickHeadless(benchmark::State& state) {
    Game& game = Game::Get();
    game.AdvanceTo(20.0);
    if (!game.ok()) return state.SkipWithError("the game does not run");
    for (auto _ : state) {
        if (!App::Get().Frame()) return state.SkipWithError("the game ended");
    }
}

void BM_PhysicsStepFullLevel(benchmark::State& state) {
    Game& game = Game::Get();
    game.AdvanceTo(Time::realtimeSinceStartup() + 0.1);
    auto* mgr = Pelto::GameMgr::Instance();
    if (!game.ok() || !mgr) return state.SkipWithError("no game");
    for (int i = 0; i < 30; ++i) mgr->HandleCallBird();
    game.AdvanceTo(Time::realtimeSinceStartup() + 0.5);  // in the air, on their way to the nests
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Get();
    for (auto _ : state) physics.Step(1.0f / 60.0f);
    state.counters["bodies"] = static_cast<double>(physics.world().GetBodyCount());
}

void BM_BuildGameSceneAndLayOutLevel(benchmark::State& state) {
    Game& game = Game::Get();
    if (!game.ok()) return state.SkipWithError("no game");
    for (auto _ : state) engine::World::Get().LoadSceneNow(Pelto::kGameSceneIndex);
}

}  // namespace

BENCHMARK(BM_ParseBothTables)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawTitleFrame1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPlayingFrame1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTickHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepFullLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildGameSceneAndLayOutLevel)->Unit(benchmark::kMillisecond);
