/*
 * Plays a short rumble on the first output that accepts it. Vibrate tries a game controller, then
 * a haptic device; each is opened on first need and its handle kept in one shared state for later
 * calls. Shutdown closes the handles before quitting the SDL subsystems and clears the flags, so a
 * later Vibrate starts them again.
 */
#include "engine/platform/Device.h"

#include "engine/core/Log.h"
#include "engine/platform/Window.h"

#include <SDL.h>

namespace engine {
namespace {

constexpr Uint32 kVibrationMs = 200;
// 0xC000 of 0xFFFF is 49152 / 65535, about 0.75, the same share of full strength as
// kHapticStrength.
constexpr Uint16 kRumbleStrength = 0xC000;
constexpr float kHapticStrength = 0.75f;

struct State {
    long vibrations = 0;
    bool controllersReady = false;  // the subsystem was asked for once
    bool hapticReady = false;
    SDL_GameController* controller = nullptr;
    SDL_Haptic* haptic = nullptr;
};

State& S() {
    static State s;
    return s;
}

// The first attached controller that can rumble (kept open while it stays attached).
SDL_GameController* RumbleController() {
    State& s = S();
    if (!s.controllersReady) {
        // Set before the attempt, so a failed start is logged once and not retried until Shutdown
        // clears the flag; later calls stop at the SDL_WasInit test.
        s.controllersReady = true;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Info("no game controllers: {}", SDL_GetError());
            return nullptr;
        }
    }
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
    // The handle stays non-null after an unplug, so attachment is tested on every call; a detached
    // controller is closed and the search starts over.
    if (s.controller && SDL_GameControllerGetAttached(s.controller)) return s.controller;
    if (s.controller) SDL_GameControllerClose(s.controller);
    s.controller = nullptr;
    SDL_GameControllerUpdate();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c && SDL_GameControllerHasRumble(c)) {
            s.controller = c;
            return c;
        }
        if (c) SDL_GameControllerClose(c);
    }
    return nullptr;
}

// The first haptic device that can play a rumble.
SDL_Haptic* RumbleHaptic() {
    State& s = S();
    if (!s.hapticReady) {
        s.hapticReady = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            Log::Info("no haptic devices: {}", SDL_GetError());
            return nullptr;
        }
    }
    if (!SDL_WasInit(SDL_INIT_HAPTIC)) return nullptr;
    if (s.haptic) return s.haptic;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        // SDL_HapticRumbleInit has to succeed before SDL_HapticRumblePlay can work; a device that
        // fails either step is closed and the next one tried.
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            s.haptic = h;
            return h;
        }
        if (h) SDL_HapticClose(h);
    }
    return nullptr;
}

}  // namespace

void Device::Vibrate() {
    ++S().vibrations;
    // Headless runs touch no device.
    if (Window::headless()) return;
    if (SDL_GameController* c = RumbleController()) {
        // Zero means success; a controller that refuses stays open, and this request falls through
        // to the haptic device.
        if (SDL_GameControllerRumble(c, kRumbleStrength, kRumbleStrength, kVibrationMs) == 0) return;
    }
    if (SDL_Haptic* h = RumbleHaptic()) {
        if (SDL_HapticRumblePlay(h, kHapticStrength, kVibrationMs) != 0) {
            // A device that refuses once is let go; the next vibration looks again.
            SDL_HapticClose(h);
            S().haptic = nullptr;
        }
    }
}

long Device::vibrations() { return S().vibrations; }
void Device::ResetCounters() { S().vibrations = 0; }

void Device::Shutdown() {
    State& s = S();
    if (s.controller) SDL_GameControllerClose(s.controller);
    if (s.haptic) SDL_HapticClose(s.haptic);
    s.controller = nullptr;
    s.haptic = nullptr;
    // The flag is also set after a failed start, so SDL_WasInit confirms there is something to
    // quit.
    if (s.controllersReady && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (s.hapticReady && SDL_WasInit(SDL_INIT_HAPTIC)) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    s.controllersReady = false;
    s.hapticReady = false;
}

}  // namespace engine
