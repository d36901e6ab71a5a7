#pragma once
// The application: opens the platform, runs frames until the end, closes. One frame is a function
// the platform calls (a loop natively, the browser's animation callback on the web).
#include "engine/platform/AppConfig.h"
#include "engine/platform/Script.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class App {
public:
    static App& Get();

    // Opens the window (or the headless target), the preference store and the assets, loads scene 0.
    bool Init(const AppConfig& config, std::vector<ScriptCommand> script);
    // One frame; false once the run should end.
    bool Frame();
    // Ends every scene, flushes the preferences, closes the window.
    void Shutdown();
    // Init, frames until the end, Shutdown; the process exit status.
    int Run(const AppConfig& config, std::vector<ScriptCommand> script);

    // False where the program cannot end by itself (a page in a browser): no control offers to quit.
    static bool CanQuit();
    // True in a browser page, which a player opens over a network and expects to show its first
    // screen at once.
    static bool InPage();

    const AppConfig& config() const { return _config; }
    // The exit status Run returns after a normal end (a job the run was asked to do failed: 1).
    void SetExitStatus(int status) { _exitStatus = status; }
    // The asset folders searched after the overlay: generated first, then shipped.
    static std::vector<std::filesystem::path> AssetRoots();
    // The data folder of this run (the --data-dir flag, else the user's data folder).
    const std::filesystem::path& dataDir() const { return _dataDir; }
    // The cache folder of this run (the --cache-dir flag, else UserCacheFolder); the pictures
    // rasterised are kept in its kPictureFolder. Empty: no cache.
    const std::filesystem::path& cacheDir() const { return _cacheDir; }
    static constexpr const char* kPictureFolder = "pictures";
    // The picture cache's budget in a page (natively PictureCache::kDefaultBudgetBytes).
    static constexpr std::uint64_t kPagePictureBytes = 16ULL << 20;
    // The platform's folder for what the game keeps only to start quicker: the user's cache folder,
    // named as the data folder is; empty where there is none (a page in a browser).
    static std::filesystem::path UserCacheFolder();

private:
    AppConfig _config;
    std::filesystem::path _dataDir;
    std::filesystem::path _cacheDir;
    bool _running = false;
    double _lastTicks = 0;
    int _exitStatus = 0;
};

}  // namespace engine
