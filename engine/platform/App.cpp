#include "engine/platform/App.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/AssetLoader.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Automation.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Window.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

namespace engine {
namespace {
constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr double kTargetFrame = 1.0 / 60.0;
#ifdef __EMSCRIPTEN__
// The browser calls each frame at its display's pace; waiting inside a frame would only stall the page.
constexpr bool kBrowserPacesFrames = true;
#else
constexpr bool kBrowserPacesFrames = false;
#endif

// Set by SIGTERM, SIGINT or SIGHUP (a phone or a desktop ending the game): the next frame quits the
// way closing the window does, so what the player earned is saved first.
volatile std::sig_atomic_t g_endSignal = 0;

#ifndef __EMSCRIPTEN__
void OnEndSignal(int signal) { g_endSignal = signal; }
#endif

void CatchEndSignals() {
#ifndef __EMSCRIPTEN__
    // SDL's own handlers cover two of the three, and only with a window: ours cover every mode.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
#endif
}

double NowSeconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

// The game's folders are named after its organisation and its own name, as SDL names the data folder.
constexpr const char* kOrganisation = "Flockup";
constexpr const char* kName = "flockup";

std::filesystem::path UserDataFolder() {
    char* pref = SDL_GetPrefPath(kOrganisation, kName);
    std::filesystem::path out = pref ? std::filesystem::path(pref) : std::filesystem::path(".flockup");
    SDL_free(pref);
    return out;
}
}  // namespace

std::filesystem::path App::UserCacheFolder() {
#ifdef __EMSCRIPTEN__
    // In the page's persistent storage (IndexedDB) beside the progress: a later visit reads the
    // pictures back instead of rasterising them (engine/platform/Browser.cpp keeps it).
    return browser::CacheFolder();
#else
    // The XDG base directories: $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::filesystem::path(home) / ".cache";
    } else {
        return {};
    }
    return base / kOrganisation / kName;
#endif
}

App& App::Get() {
    static App app;
    return app;
}

std::vector<std::filesystem::path> App::AssetRoots() {
    std::vector<std::filesystem::path> roots;
    std::error_code ec;
    // Installed: <prefix>/bin/flockup next to <prefix>/share/flockup/assets.
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path installed = std::filesystem::path(base) / ".." / "share" / "flockup" / "assets";
        SDL_free(base);
        if (std::filesystem::is_directory(installed, ec)) roots.push_back(installed.lexically_normal());
    }
    for (std::filesystem::path& root : AssetLoader::DefaultRoots()) roots.push_back(std::move(root));
    return roots;
}

bool App::Init(const AppConfig& config, std::vector<ScriptCommand> script) {
    _exitStatus = 0;
    _config = config;
    CatchEndSignals();
    if (config.headless) {
        // Without these SDL picks an offscreen GL driver and a real audio device.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    const std::uint64_t seed =
        config.seed ? *config.seed
                    : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    Random::Seed(seed);
    Time::Reset();

    _dataDir = config.dataDir.empty() ? UserDataFolder() : config.dataDir;
    PreferenceStore::Instance().Open(_dataDir);
    _cacheDir = config.cacheDir.empty() ? UserCacheFolder() : config.cacheDir;
    if (_cacheDir.empty()) {
        // (A page has none: nothing to tell.)
        if (!InPage()) {
            Log::Info("picture cache: no cache folder (neither XDG_CACHE_HOME nor HOME is set); pictures are "
                      "rasterised at every start");
        }
        PictureCache::Close();
    } else {
        // A page's storage is read whole into memory at each start: a smaller folder.
        PictureCache::Open(_cacheDir / kPictureFolder,
                           InPage() ? kPagePictureBytes : PictureCache::kDefaultBudgetBytes);
    }

    AssetLoader::Instance().SetRoots(AssetRoots());
    AssetLoader::Instance().SetOverlay(config.assetsOverlay);

    Automation::Get().Load(std::move(script));
    if (!config.record.empty() && !Automation::Get().Record(config.record)) return false;

    if (!Window::Open(config)) return false;
    // Step 7 of the frame: the world through the camera, then the overlays (the UI canvas).
    RenderSystem::Install();
    Automation::Get().SetSection("vibrations", [] { return nlohmann::json(Device::vibrations()); });
    World::Get().LoadSceneNow(0);
    _running = true;
    _lastTicks = NowSeconds();
    return true;
}

bool App::Frame() {
    if (!_running) return false;
    World& world = World::Get();
    if (!Window::PollEvents()) world.Quit();
    if (g_endSignal != 0) {
        Log::Info("signal {} received: quitting as the window's close does", static_cast<int>(g_endSignal));
        g_endSignal = 0;
        world.Quit();
    }
    if (world.quitRequested()) return false;

    float dt = kHeadlessFrame;
    if (!Window::headless()) {
        const double now = NowSeconds();
        if (!Window::focused()) {
            // Paused: no game time passes while the window is in the background, and what the
            // pointer did there is not acted on later.
            _lastTicks = now;
            Input::EndFrame();
            if (!kBrowserPacesFrames) SDL_Delay(50);
            return true;
        }
        dt = static_cast<float>(now - _lastTicks);
        _lastTicks = now;
        if (dt > 0.1f) dt = 0.1f;
        if (dt < 0) dt = 0;
    }

    const double frameTime = Time::realtimeSinceStartup() + dt;
    Automation::Get().BeforeFrame(frameTime);
    world.Frame(dt);
    Input::EndFrame();
    Window::Present();
    Automation::Get().AfterFrame(Time::realtimeSinceStartup());

    if (_config.seconds && Time::realtimeSinceStartup() + 1e-6 >= *_config.seconds) world.Quit();

    if (!Window::headless() && !Window::pacedByDisplay() && !kBrowserPacesFrames) {
        const double spent = NowSeconds() - _lastTicks;
        if (spent < kTargetFrame) SDL_Delay(static_cast<Uint32>((kTargetFrame - spent) * 1000.0));
    }
    return !world.quitRequested();
}

void App::Shutdown() {
    if (!_running) return;
    _running = false;
    Automation::Get().StopRecording();
    World::Get().Reset();
    PreferenceStore::Instance().Flush();
    const PictureCache::Stats cache = PictureCache::stats();
    const Renderer::Stats drawn = Renderer::Get().stats();
    Log::Info("pictures: {} rasterised, {} lines of text drawn, {} read from the picture cache, {} kept there",
              drawn.vectorRasters, drawn.textRenders, cache.read, cache.written);
    Window::Close();
    PictureCache::Close();
}

bool App::CanQuit() { return !kBrowserPacesFrames; }
bool App::InPage() { return kBrowserPacesFrames; }

int App::Run(const AppConfig& config, std::vector<ScriptCommand> script) {
    // In a page the browser runs the frames; Run returns at once and the page lives on.
    if (kBrowserPacesFrames) return browser::Run(*this, config, std::move(script));
    if (!Init(config, std::move(script))) return 1;
    while (Frame()) {
    }
    Shutdown();
    return _exitStatus;
}

}  // namespace engine
