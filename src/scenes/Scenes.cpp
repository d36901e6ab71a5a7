#include "scenes/Scenes.h"

#include "audio/AudioMgr.h"
#include "engine/ads/Ads.h"
#include "engine/ads/AdsSettings.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/App.h"
#include "rewards/AdsMgr.h"
#include "scenes/GameScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/RunDump.h"

namespace Pelto {
void RegisterScenes() {
    engine::Physics2D::Install();
    RegisterRunDump();
    AudioMgr::RegisterDump();
    Mornel::AdsMgr::RegisterDump();
    auto& world = engine::World::Get();
    // The ad stand-ins go in once a scene is up: the run's seed is set by then, and their frame hook
    // is no object to build inside a scene's set-up. Again at every load, which keeps their state.
    world.sceneLoaded.Add([](engine::Scene&) {
        engine::Ads::Install(engine::AdsSettings::FromConfig(engine::App::Get().config()));
    });
    world.RegisterScene(kLoadingSceneIndex, "Loading", [](engine::Scene& scene) { SetupLoadingScene(scene); });
    if (engine::App::InPage()) {
        world.RegisterScene(kGameSceneIndex, "Game", SetupGameScene, kPageLoadSeconds);
    } else {
        world.RegisterScene(kGameSceneIndex, "Game", SetupGameScene);
    }
}

}  // namespace Pelto
