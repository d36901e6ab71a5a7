#include "engine/platform/Window.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetLoader.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#if defined(FLOCKUP_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <cstring>

namespace engine {
namespace {

constexpr int kShotWidth = 1920;
constexpr int kShotHeight = 1080;
constexpr int kMaxFingers = 10;
constexpr int kIconSide = 128;

struct State {
    bool headless = true;
    bool open = false;
    bool focused = true;   // as the game sees it: the window's focus and not away
    bool hasFocus = true;  // the window's own
    bool away = false;     // the platform says the player cannot see the game (SetAway)
    bool paced = false;
    bool fullscreen = false;
    // No window manager makes the window full screen (a bare X server): the window covers the
    // display itself, and `windowed` keeps where it was to come back to.
    bool coverByHand = false;
    SDL_Rect windowed = {};
    SDL_Window* window = nullptr;
    // Fingers down, by slot; a finger's pointer id is its slot + 1 (0 is the mouse).
    SDL_FingerID fingers[kMaxFingers] = {};
    bool fingerUsed[kMaxFingers] = {};
};

State& S() {
    static State s;
    return s;
}

void SetIcon(SDL_Window* window) {
    const auto file = AssetLoader::Instance().Resolve("Sprite/ui/icon", {".svg", ".png"});
    if (!file) return;
    SDL_Surface* icon = nullptr;
    if (file->extension() == ".svg") {
        if (SDL_RWops* rw = SDL_RWFromFile(file->string().c_str(), "rb")) {
            icon = IMG_LoadSizedSVG_RW(rw, kIconSide, kIconSide);
            SDL_RWclose(rw);
        }
    } else {
        icon = IMG_Load(file->string().c_str());
    }
    if (!icon) {
        Log::Warning("the application icon {} cannot be read: {}", file->string(), IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// Vsync paces the frames only when the display refreshes at about the game's 60 per second.
bool DisplayPacesAt60(SDL_Window* window) {
    if (!Renderer::Get().vsync()) return false;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window, &mode) != 0) return false;
    return mode.refresh_rate >= 55 && mode.refresh_rate <= 65;
}

// A point of the window (in the window's own coordinates) as a canvas point of the view.
Vec2 WindowToCanvas(float x, float y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(S().window, &w, &h);
    const Renderer& r = Renderer::Get();
    // High-DPI: the drawable has more pixels than the window has points.
    const Vec2 target = r.targetSize();
    const Vec2 pixels{w > 0 ? x * target.x / w : x, h > 0 ? y * target.y / h : y};
    return r.ScreenToCanvas(r.TargetToScreen(pixels));
}

// A finger's normalised window point as a canvas point of the view.
Vec2 FingerToCanvas(float nx, float ny) {
    int w = 0, h = 0;
    SDL_GetWindowSize(S().window, &w, &h);
    return WindowToCanvas(nx * static_cast<float>(w), ny * static_cast<float>(h));
}

int FingerSlot(SDL_FingerID id, bool claim) {
    State& s = S();
    for (int i = 0; i < kMaxFingers; ++i) {
        if (s.fingerUsed[i] && s.fingers[i] == id) return i;
    }
    if (!claim) return -1;
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!s.fingerUsed[i]) {
            s.fingerUsed[i] = true;
            s.fingers[i] = id;
            return i;
        }
    }
    return -1;
}

// Where no display can be reached SDL settles for a driver that draws where nobody sees it. That is
// only right when it was asked for by name (SDL_VIDEODRIVER).
bool NoDisplayReached() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !asked || !*asked;
}

// Whether a window manager runs that can make the window full screen. SDL asks the window manager
// for full screen and, on a bare X server, believes it got it: it then draws a screen-sized frame
// into the window as it was, of which only a part shows.
bool WindowManagerMakesFullScreen(SDL_Window* window) {
#if defined(FLOCKUP_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // A window manager of the usual kind (EWMH) names its check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const int rc = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                      &format, &items, &after, &data);
    const bool runs = rc == Success && data && items == 1;
    if (data) XFree(data);
    return runs;
#else
    (void)window;
    return true;
#endif
}

bool SetFullscreen(bool on) {
    State& s = S();
    if (!s.coverByHand) {
        if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::Warning("cannot switch full screen: {}", SDL_GetError());
            return false;
        }
        return true;
    }
    if (on) {
        SDL_Rect display = {};
        const int index = SDL_GetWindowDisplayIndex(s.window);
        if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) {
            Log::Warning("cannot switch full screen: {}", SDL_GetError());
            return false;
        }
        SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
        SDL_GetWindowSize(s.window, &s.windowed.w, &s.windowed.h);
        SDL_SetWindowBordered(s.window, SDL_FALSE);
        SDL_SetWindowPosition(s.window, display.x, display.y);
        SDL_SetWindowSize(s.window, display.w, display.h);
        SDL_RaiseWindow(s.window);
    } else {
        SDL_SetWindowBordered(s.window, SDL_TRUE);
        SDL_SetWindowSize(s.window, s.windowed.w, s.windowed.h);
        SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
    }
    return true;
}

void ToggleFullscreen() {
    State& s = S();
    if (SetFullscreen(!s.fullscreen)) s.fullscreen = !s.fullscreen;
    Renderer::Get().OnResize();
}

// The game pauses in the background: no frames run (App) and no sound plays.
void SetFocused(bool hasFocus) {
    State& s = S();
    s.hasFocus = hasFocus;
    const bool focused = hasFocus && !s.away;
    if (s.focused == focused) return;
    s.focused = focused;
    if (focused) {
        AudioSystem::Resume();
    } else {
        AudioSystem::Pause();
        Input::PushFocusLost();
    }
}

void OnWindowEvent(const SDL_WindowEvent& e) {
    State& s = S();
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED: SetFocused(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: SetFocused(false); break;
        // Uncovered: what the window showed may be gone; it is drawn and shown whole again.
        case SDL_WINDOWEVENT_EXPOSED: Renderer::Get().Invalidate(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Renderer::Get().OnResize();
            s.paced = DisplayPacesAt60(s.window);
            break;
        default: break;
    }
}

void OnKey(const SDL_KeyboardEvent& e) {
    if (e.repeat) return;
    const bool down = e.type == SDL_KEYDOWN;
    const SDL_Keycode key = e.keysym.sym;
    if (down && key == SDLK_F11) ToggleFullscreen();
    // Escape and the platform's back key ("AC Back") become the back action in Input.
    Input::PushKey({SDL_GetKeyName(key), down});
}

}  // namespace

bool Window::Open(const AppConfig& config) {
    State& s = S();
    s.headless = config.headless;
    s.hasFocus = true;
    s.focused = !s.away;
    if (config.headless) {
        // Nothing to show and nothing to hear: the target is made when a shot asks.
        AudioSystem::OpenSilent();
        s.open = true;
        return true;
    }
    // Mouse and touch arrive separately; neither should echo as the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER); driver && std::strcmp(driver, "software") == 0) {
        // The software renderer draws straight into the window's surface: no GL context needed.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("cannot open the window: {}; run with --headless to play without one", SDL_GetError());
        return false;
    }
    if (NoDisplayReached()) {
        Log::Error("cannot open the window: no display was found (neither DISPLAY nor WAYLAND_DISPLAY leads to "
                   "one); run with --headless to play without a window");
        SDL_Quit();
        return false;
    }
    // Windowed first: full screen follows once it is known who can give it (SetFullscreen).
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    s.fullscreen = false;
    s.window = SDL_CreateWindow("Flockup", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                config.height, flags);
    if (!s.window) {
        Log::Error("cannot open the window: {}; run with --headless to play without one", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(s.window, 320, 180);
    s.coverByHand = !WindowManagerMakesFullScreen(s.window);
    if (config.fullscreen) s.fullscreen = SetFullscreen(true);
    SetIcon(s.window);
    if (!Renderer::Get().OpenWindow(s.window)) {
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_Quit();
        return false;
    }
    s.paced = DisplayPacesAt60(s.window);
    SDL_StopTextInput();  // on only while a text field wants it
    AudioSystem::Open();
    s.open = true;
    return true;
}

void Window::Close() {
    State& s = S();
    if (!s.open) return;
    s.open = false;
    AudioSystem::Close();
    Device::Shutdown();
    Renderer::Get().Shutdown();
    if (s.window) SDL_DestroyWindow(s.window);
    s.window = nullptr;
    for (bool& used : s.fingerUsed) used = false;
    s.fullscreen = false;
    s.coverByHand = false;
    if (!s.headless) SDL_Quit();
    s.hasFocus = true;
    s.focused = !s.away;
    s.paced = false;
}

bool Window::PollEvents() {
    State& s = S();
    if (s.headless || !s.window) return true;
    // Typing is on while a text field has the focus (a phone shows its keyboard).
    if (Input::textInputWanted() != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (Input::textInputWanted()) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    bool keepOpen = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: keepOpen = false; break;
            case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
            case SDL_APP_WILLENTERBACKGROUND: SetFocused(false); break;
            case SDL_APP_DIDENTERFOREGROUND: SetFocused(true); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: OnKey(e.key); break;
            case SDL_TEXTINPUT: Input::PushText(e.text.text); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Input::PushPointer({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                                    WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::PushPointer({PointerEvent::Kind::Move,
                                    WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (slot < 0) break;
                const PointerEvent::Kind kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                                                : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                                         : PointerEvent::Kind::Move;
                Input::PushPointer({kind, FingerToCanvas(e.tfinger.x, e.tfinger.y), slot + 1});
                if (kind == PointerEvent::Kind::Up) s.fingerUsed[slot] = false;
                break;
            }
            default: break;
        }
    }
    return keepOpen;
}

void Window::Present() {
    if (!S().headless) Renderer::Get().Present();
    AudioSystem::Update();
}

bool Window::focused() { return S().focused; }

void Window::SetAway(bool away) {
    State& s = S();
    s.away = away;
    if (s.open) {
        SetFocused(s.hasFocus);
    } else {
        s.focused = s.hasFocus && !away;
    }
}
bool Window::fullscreen() { return S().fullscreen; }
bool Window::headless() { return S().headless; }
bool Window::pacedByDisplay() { return S().paced; }
Vec2 Window::canvasSize() { return Renderer::Get().canvasSize(); }

bool Window::SaveShot(const std::filesystem::path& file) {
    Renderer& renderer = Renderer::Get();
    if (!renderer.ready()) {
        if (!S().headless || !renderer.OpenOffscreen(kShotWidth, kShotHeight)) {
            Log::Warning("cannot write the shot {}: there is nothing to draw into", file.string());
            return false;
        }
    }
    // The frame as it stands now: windowed, the one presented is gone from the back buffer.
    RenderSystem::DrawFrameNow();
    return renderer.SavePng(file);
}

}  // namespace engine
