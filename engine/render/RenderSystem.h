#pragma once
// The draw phase (step 7 of the frame): the world pass, then the overlay passes.
//
// 1. World pass: clear with the main camera's background; draw every enabled SpriteRenderer and
//    ParticleEffect on active objects of the loaded scenes, by sorting order, then farther z first,
//    then scene order, through the main camera.
// 2. Overlay passes, lower orders first, then in the order they were set: the UI canvas
//    (kCanvasOrder), then anything that must sit on top of it (kTopOrder: debug views). An overlay
//    draws in screen pixels through Renderer (canvas points through Renderer::CanvasToScreen).
// Windowed runs draw every frame; headless runs draw only when a shot asks (Window::SaveShot), into
// a 1920 × 1080 offscreen target. App installs the phase; World::Reset clears it, Install again.
#include <functional>
#include <string>

namespace engine {

class RenderSystem {
public:
    // Overlay orders in use.
    static constexpr int kCanvasOrder = 0;   // the UI canvases
    static constexpr int kTopOrder = 1000;   // above the UI (debug views)

    // Sets the draw phase of the World; safe to call again (after a World::Reset, say).
    static void Install();
    // Draws the current state into the target now (shots, tests, benchmarks). No present.
    static void DrawFrameNow();

    // A drawer run after the world, lower orders first, then in the order added. Returns its id.
    // Overlays outlive World::Reset and scene loads; remove them when what they draw goes.
    static int AddOverlay(std::function<void()> drawer, int order = 0);
    // Sets or replaces the drawer of that name (an idempotent install).
    static void SetOverlay(const std::string& name, std::function<void()> drawer, int order = 0);
    static void RemoveOverlay(int id);
    static void RemoveOverlay(const std::string& name);
    static void ClearOverlays();

    // Objects drawn by the last frame (tests, benchmarks).
    static int drawnLastFrame();
};

}  // namespace engine
