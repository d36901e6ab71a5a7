#include "engine/platform/Window.h"

#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {
namespace {
struct State {
    bool headless = true;
    bool open = false;
    bool focused = true;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool Window::Open(const AppConfig& config) {
    S().headless = config.headless;
    if (config.headless) {
        S().open = true;
        return true;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("cannot open the window: {}", SDL_GetError());
        return false;
    }
    S().open = true;
    return true;
}

void Window::Close() {
    if (!S().open) return;
    S().open = false;
    if (!S().headless) SDL_Quit();
}

bool Window::PollEvents() {
    if (S().headless) return true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
    }
    return true;
}

void Window::Present() {}
bool Window::focused() { return S().focused; }
bool Window::headless() { return S().headless; }
bool Window::pacedByDisplay() { return false; }
Vec2 Window::canvasSize() { return {1920, 1080}; }

bool Window::SaveShot(const std::filesystem::path& file) {
    Log::Warning("cannot write the shot {}: nothing is drawn yet", file.string());
    return false;
}

}  // namespace engine
