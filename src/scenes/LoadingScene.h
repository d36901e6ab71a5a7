#pragma once
// The loading scene (build index 0) as code: the loading picture, the logo and the progress bar,
// with the Loading component that loads the game scene behind them. Every run begins here. With
// --debug it also spawns the on-screen log, once per application run, kept through every load.
namespace engine {
class Scene;
}

namespace Pelto {

// In a page the game scene's load and the looks at it take this long (real seconds): the page's own
// bar has shown the download already.
constexpr float kPageLoadSeconds = 0.05f;

void SetupLoadingScene(engine::Scene& scene, bool debug);
// The same with this run's command line (--debug).
void SetupLoadingScene(engine::Scene& scene);

}  // namespace Pelto
