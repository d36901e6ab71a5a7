#pragma once
// The draw phase: the world through the main camera, then the overlays (the UI canvas).
//
// One frame of drawing: clear with the main camera's background; draw every enabled SpriteRenderer
// and ParticleEffect on active objects of the loaded scenes, by sorting order, then farther z
// first, then scene order; then run the overlay drawers in their order. Overlays draw in screen
// pixels through Renderer. Headless runs draw only when a shot asks (Window::SaveShot).
#include <functional>
#include <string>

namespace engine {

class RenderSystem {
public:
    // Sets the draw phase of the World; safe to call again (after a World::Reset, say).
    static void Install();
    // Draws the current state into the target now (shots, tests, benchmarks). No present.
    static void DrawFrameNow();

    // A drawer run after the world, lower orders first, then in the order added. Returns its id.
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
