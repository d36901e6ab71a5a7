#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__

#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/Automation.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Renderer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>
#include <utility>

namespace engine::browser {
namespace {

// Where SDL_GetPrefPath puts the data folder in the browser.
constexpr const char* kStorageRoot = "/libsdl";

struct Pending {
    App* app = nullptr;
    AppConfig config;
    std::vector<ScriptCommand> script;
    bool started = false;
};

Pending& P() {
    static Pending p;
    return p;
}

// Mounts the persistent folder and starts loading it; Module.flockupStoreReady is set when done.
// Module.flockupPersist() saves it, one save at a time (a save asked for meanwhile runs after).
void MountStorage() {
    EM_ASM(
        {
            var root = UTF8ToString($0);
            Module.flockupStoreReady = 0;
            try {
                FS.mkdir(root);
            } catch (e) {
            }
            FS.mount(IDBFS, {}, root);
            Module.flockupPersist = function() {
                if (Module.flockupSaving) {
                    Module.flockupSaveAgain = true;
                    return;
                }
                Module.flockupSaving = true;
                FS.syncfs(false, function(err) {
                    Module.flockupSaving = false;
                    if (err) console.warn('flockup: progress not saved: ' + err);
                    if (Module.flockupSaveAgain) {
                        Module.flockupSaveAgain = false;
                        Module.flockupPersist();
                    }
                });
            };
            var save = function() {
                if (Module.flockupStoreReady) Module.flockupPersist();
            };
            document.addEventListener('visibilitychange', function() {
                if (document.visibilityState === 'hidden') save();
            });
            window.addEventListener('pagehide', save);
            FS.syncfs(true, function(err) {
                if (err) console.warn('flockup: saved progress cannot be read: ' + err);
                Module.flockupStoreReady = 1;
            });
        },
        kStorageRoot);
}

bool StorageReady() { return EM_ASM_INT({ return Module.flockupStoreReady | 0; }) != 0; }

void Persist() {
    EM_ASM({
        if (Module.flockupPersist) Module.flockupPersist();
    });
}

// The page's own word that the game ended (nothing a page can do closes its tab).
void TellPageEnded() {
    EM_ASM({
        if (Module.onFlockupEnded) Module.onFlockupEnded();
    });
}

void OneFrame(void*) {
    Pending& p = P();
    if (!p.started) {
        if (!StorageReady()) return;
        p.started = true;
        // The window fills the canvas the page laid out.
        double w = 0, h = 0;
        if (emscripten_get_element_css_size("#canvas", &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w >= 1 && h >= 1) {
            p.config.width = static_cast<int>(w);
            p.config.height = static_cast<int>(h);
        }
        PreferenceStore::Instance().SetFlushListener(Persist);
        if (!p.app->Init(p.config, std::move(p.script))) {
            Log::Error("the game cannot start in this browser");
            emscripten_cancel_main_loop();
            TellPageEnded();
        }
        return;
    }
    if (!p.app->Frame()) {
        p.app->Shutdown();
        emscripten_cancel_main_loop();
        TellPageEnded();
    }
}

std::string& Scratch() {
    static std::string s;
    return s;
}

}  // namespace

int Run(App& app, const AppConfig& config, std::vector<ScriptCommand> script) {
    Pending& p = P();
    p.app = &app;
    p.config = config;
    p.script = std::move(script);
    MountStorage();
    // One frame per animation frame; main returns now and the page keeps running.
    emscripten_set_main_loop_arg(OneFrame, nullptr, 0, 0);
    return 0;
}

}  // namespace engine::browser

// ---- What the page may call (exported).

extern "C" {

// The state as JSON, the same as a script's dump.
EMSCRIPTEN_KEEPALIVE const char* flockup_dump() {
    std::string& out = engine::browser::Scratch();
    out = engine::Automation::Get().Dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return out.c_str();
}

// The control of that name: {"found", "visible", "x", "y"} with x, y its centre in CSS pixels of the
// canvas (for a test's finger).
EMSCRIPTEN_KEEPALIVE const char* flockup_locate(const char* name) {
    const engine::Automation::Located at = engine::Automation::Get().Locate(name ? name : "");
    const engine::Renderer& r = engine::Renderer::Get();
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const engine::Vec2 target = r.targetSize();
    const engine::RectF view = r.view();
    const engine::Vec2 screen = r.CanvasToScreen(at.centre);
    const double x = target.x > 0 ? (view.x + screen.x) * cssW / target.x : 0;
    const double y = target.y > 0 ? (view.y + screen.y) * cssH / target.y : 0;
    nlohmann::json j = {{"found", at.found}, {"visible", at.visible}, {"x", x}, {"y", y}};
    std::string& out = engine::browser::Scratch();
    out = j.dump();
    return out.c_str();
}

}  // extern "C"

#else

namespace engine::browser {
int Run(App&, const AppConfig&, std::vector<ScriptCommand>) { return 1; }
}  // namespace engine::browser

#endif
