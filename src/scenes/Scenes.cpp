#include "scenes/Scenes.h"

#include "engine/core/World.h"

namespace Pelto {

void RegisterScenes() {
    auto& world = engine::World::Get();
    world.RegisterScene(kLoadingSceneIndex, "Loading", [](engine::Scene&) {});
    world.RegisterScene(kGameSceneIndex, "Game", [](engine::Scene&) {});
}

}  // namespace Pelto
