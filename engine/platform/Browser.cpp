#include "engine/platform/Browser.h"

#ifdef __EMSCRIPTEN__

#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/Automation.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Window.h"
#include "engine/render/PictureCache.h"
#include "engine/render/Renderer.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>
#include <utility>

namespace engine::browser {
namespace {

// Where SDL_GetPrefPath puts the data folder in the browser.
constexpr const char* kStorageRoot = "/libsdl";

// Pictures the cache wrote are saved once this many frames have passed without another.
constexpr int kPictureSaveFrames = 90;

struct Pending {
    App* app = nullptr;
    AppConfig config;
    std::vector<ScriptCommand> script;
    bool started = false;
    long picturesWritten = 0;  // by the picture cache, as last seen
    int quietFrames = -1;      // frames since it last wrote one; -1: all saved
};

Pending& P() {
    static Pending p;
    return p;
}

// Mounts the persistent folder and starts loading it; Module.flockupStoreReady is set when done.
// Module.flockupPersist() saves it, one save at a time (a save asked for meanwhile runs after).
// One tab saves: the first to take the page's lock; another reads what is saved and saves nothing
// (Module.flockupElsewhere). A save that fails, a storage the browser refuses and a browser without
// one are each told to the player once (Module.onFlockupStorage) and the game goes on; after a read
// that failed nothing is written, so that a passing fault cannot replace the saved progress.
void MountStorage() {
    EM_ASM(
        {
            var root = UTF8ToString($0);
            var tell = function(kind, text) {
                if (Module.onFlockupStorage) Module.onFlockupStorage(kind, text);
            };
            // How long a save or a read may take before it counts as failed.
            var patienceMs = 5000;
            Module.flockupStoreReady = 0;
            Module.flockupSavesHere = false;
            Module.flockupElsewhere = false;
            try {
                FS.mkdir(root);
            } catch (e) {
            }
            var stored = false;
            try {
                stored = typeof indexedDB !== 'undefined' && !!indexedDB;
                if (stored) FS.mount(IDBFS, {}, root);
            } catch (e) {
                stored = false;
            }
            var waiting = 2;
            var readable = false;
            var owner = false;
            var ready = function() {
                if (--waiting > 0) return;
                Module.flockupSavesHere = stored && readable && owner;
                Module.flockupStoreReady = 1;
            };
            Module.flockupPersist = function() {
                if (!Module.flockupSavesHere) return;
                if (Module.flockupSaving) {
                    Module.flockupSaveAgain = true;
                    return;
                }
                Module.flockupSaving = true;
                var finished = false;
                var guard = 0;
                var end = function(err) {
                    if (finished) return;
                    finished = true;
                    clearTimeout(guard);
                    Module.flockupSaveAborted = null;
                    Module.flockupSaving = false;
                    if (!err) Module.flockupSaves = (Module.flockupSaves | 0) + 1;
                    if (err) {
                        var name = (err && err.name) || "";
                        var why = String((err && err.message) || err);
                        console.warn('flockup: progress not saved: ' + name + ' ' + why);
                        var full = function() {
                            tell('full', "Progress is not saved: the browser's storage for this game is full. The game goes on.");
                        };
                        if (/quota/i.test(name + why)) {
                            full();
                        } else if (navigator.storage && navigator.storage.estimate) {
                            navigator.storage.estimate().then(function(e) {
                                if (e.quota && e.usage >= e.quota * 0.9) full();
                                else tell('lost', 'Progress is not saved: the browser refused (' + (name || why) + '). The game goes on.');
                            }, function() { tell('lost', 'Progress is not saved. The game goes on.'); });
                        } else {
                            tell('lost', 'Progress is not saved. The game goes on.');
                        }
                    }
                    if (Module.flockupSaveAgain) {
                        Module.flockupSaveAgain = false;
                        Module.flockupPersist();
                    }
                };
                guard = setTimeout(function() { end(new Error('the browser did not finish the save')); }, patienceMs);
                Module.flockupSaveAborted = end;
                try {
                    FS.syncfs(false, end);
                } catch (e) {
                    end(e);
                }
            };
            if (!stored) {
                Module.flockupNoStorage = true;
                tell('none', 'This browser keeps no storage for this page: the game plays, but nothing is saved.');
                waiting = 1;
                ready();
                return;
            }
            // The tab that holds the lock saves, as long as it lives.
            if (navigator.locks && navigator.locks.request) {
                navigator.locks
                    .request('flockup-progress', {ifAvailable : true}, function(lock) {
                        if (!lock) {
                            Module.flockupElsewhere = true;
                            tell('elsewhere', 'Flockup is already open in another tab: this one plays, but saves nothing.');
                            ready();
                            return null;
                        }
                        owner = true;
                        ready();
                        return new Promise(function() {});
                    })
                    .catch(function() {
                        owner = true;
                        ready();
                    });
            } else {
                owner = true;
                ready();
            }
            var read = false;
            var readDone = function(err) {
                if (read) return;
                read = true;
                if (err) {
                    console.warn('flockup: saved progress cannot be read: ' + ((err && err.message) || err));
                    tell('blocked', 'The browser does not let this page use its storage: the game plays, but nothing is saved.');
                } else {
                    readable = true;
                    // A save the browser aborts (a full storage does) ends with its reason at once.
                    var db = IDBFS.dbs && IDBFS.dbs[root];
                    if (db && !db.flockupWatched) {
                        var transaction = db.transaction.bind(db);
                        db.transaction = function(stores, mode) {
                            var t = transaction(stores, mode);
                            t.addEventListener('abort', function() {
                                if (Module.flockupSaveAborted) Module.flockupSaveAborted(t.error || new Error('the save was aborted'));
                            });
                            return t;
                        };
                        db.flockupWatched = true;
                    }
                }
                ready();
            };
            setTimeout(function() { readDone(new Error('the browser did not answer')); }, patienceMs);
            try {
                FS.syncfs(true, readDone);
            } catch (e) {
                readDone(e);
            }
        },
        kStorageRoot);
}

bool StorageReady() { return EM_ASM_INT({ return Module.flockupStoreReady | 0; }) != 0; }

// Why this copy saves nothing, when it does not: "" while it saves.
const char* NotSavingReason() {
    switch (EM_ASM_INT({
        if (Module.flockupElsewhere) return 1;
        if (Module.flockupSavesHere) return 0;
        return Module.flockupNoStorage ? 3 : 2;
    })) {
        case 1: return "another copy of the game is open in this browser";
        case 2: return "the browser does not let this page keep its storage";
        case 3: return "this browser keeps no storage for this page";
        default: return "";
    }
}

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

// New pictures of the cache go to the browser's storage once the game has stopped making them for
// a moment (a save copies the whole storage folder; one per picture would be many).
void SavePicturesWhenQuiet(Pending& p) {
    const long written = PictureCache::stats().written;
    if (written != p.picturesWritten) {
        p.picturesWritten = written;
        p.quietFrames = 0;
    } else if (p.quietFrames >= 0 && ++p.quietFrames >= kPictureSaveFrames) {
        p.quietFrames = -1;
        Persist();
    }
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
            return;
        }
        // As a second native copy does: the title says it, the log too.
        if (const std::string why = NotSavingReason(); !why.empty()) {
            PreferenceStore::Instance().SaveNothing(why);
            Log::Warning("preferences: {}; this copy reads what is saved there but saves nothing", why);
        }
        return;
    }
    if (!p.app->Frame()) {
        p.app->Shutdown();
        emscripten_cancel_main_loop();
        TellPageEnded();
        return;
    }
    SavePicturesWhenQuiet(p);
}

std::string& Scratch() {
    static std::string s;
    return s;
}

}  // namespace

std::filesystem::path CacheFolder() { return std::filesystem::path(kStorageRoot) / "cache"; }

void SetAway(bool away) {
    Window::SetAway(away);
    // Whatever the player leaves behind is kept: the store is written and copied to the browser's
    // storage (the flush asks for the copy).
    if (away && P().started) PreferenceStore::Instance().Flush();
}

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

// The page's word that the player has left (hidden, without the focus, held upright: 1) or is back
// (0): away, the run pauses and the game saves; nothing is drawn until the player is back.
EMSCRIPTEN_KEEPALIVE void flockup_away(int away) { engine::browser::SetAway(away != 0); }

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
void SetAway(bool) {}
}  // namespace engine::browser

#endif
