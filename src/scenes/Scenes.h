#pragma once
// The game's scenes, registered with the engine under their build indices.
namespace Pelto {

constexpr int kLoadingSceneIndex = 0;
constexpr int kGameSceneIndex = 1;

// Registers the loading scene (0) and the game scene (1) with the World.
void RegisterScenes();

}  // namespace Pelto
