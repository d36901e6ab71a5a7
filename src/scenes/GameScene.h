#pragma once
// The game scene (build index 1) as code: the camera with its controller, the game manager with
// every reference, the start and end points, the top zone, the kill zone travelling with the camera,
// the finish marker with its two triggers, the background panel, the panels and the level.
namespace engine {
class Scene;
}

namespace Pelto {

void SetupGameScene(engine::Scene& scene);

}  // namespace Pelto
