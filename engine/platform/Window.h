#pragma once
// The platform window, or the offscreen target of a headless run. SDL stays behind this header.
//
// Windowed: landscape, AppConfig width × height (960 × 540) or the desktop with --fullscreen, F11
// toggles full screen (the window manager's, or on a bare X server the window covering the display
// by itself, back to where it was on leaving); resizable and high-DPI aware (Renderer fits the view to the drawable pixels:
// ten world units tall, letterboxed beyond 21:9 or below 4:3). Mouse (pointer 0) and fingers
// (pointers 1…) become Input pointer events in canvas points; keys become key events; Escape and the
// platform's back key are the back action. Losing the focus pauses (App runs no frames, audio is
// held) until it comes back. Opening the window opens the audio device and Device.
// Headless: nothing is opened; audio is silent, and the first shot makes a 1920 × 1080 offscreen
// target that later shots draw into.
#include "engine/core/Math.h"
#include "engine/platform/AppConfig.h"

#include <filesystem>

namespace engine {

class Window {
public:
    // Opens the window (or, headless, nothing until a frame is drawn offscreen). False on failure,
    // with one log line.
    static bool Open(const AppConfig& config);
    static void Close();
    // Turns the platform's events into Input events; false once the user closed the window.
    static bool PollEvents();
    // Shows the frame drawn this frame (windowed); nothing headless.
    static void Present();
    // False while the window has lost the focus or the platform said the game is away: the game pauses.
    static bool focused();
    // The platform's word that the player cannot see the game (a page out of sight or held upright)
    // or can again: away counts as a loss of the focus, whatever the window's own focus.
    static void SetAway(bool away);
    static bool fullscreen();
    static bool headless();
    // True when presenting waits for the display (vsync): the app need not pace frames itself.
    static bool pacedByDisplay();
    // Size of the UI canvas in canvas units: height 1080, width from the aspect (1920 headless).
    static Vec2 canvasSize();
    // Writes the frame last drawn as PNG; false with one log line when it cannot.
    static bool SaveShot(const std::filesystem::path& file);
};

}  // namespace engine
