#include "scenes/Scenes.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "scenes/GameScene.h"
#include "scenes/RunDump.h"

namespace Pelto {
namespace {

// Goes straight on to the game scene.
class LoadGameScene : public engine::Component {
public:
    void Start() override { engine::World::Get().LoadScene(kGameSceneIndex); }
};

}  // namespace

void RegisterScenes() {
    engine::Physics2D::Install();
    RegisterRunDump();
    auto& world = engine::World::Get();
    world.RegisterScene(kLoadingSceneIndex, "Loading", [](engine::Scene& scene) {
        scene.CreateObject("Loading")->AddComponent<LoadGameScene>();
    });
    world.RegisterScene(kGameSceneIndex, "Game", SetupGameScene);
}

}  // namespace Pelto
