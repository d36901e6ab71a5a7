#pragma once
// What the command line chose for this run.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct AppConfig {
    bool headless = false;
    std::optional<std::uint64_t> seed;      // otherwise taken from the clock
    std::filesystem::path dataDir;          // empty: the user's data folder
    std::filesystem::path cacheDir;         // empty: the user's cache folder
    std::filesystem::path assetsOverlay;    // empty: none
    std::string scriptPath;                 // empty: none; "-" standard input
    std::optional<double> seconds;          // stop after this much game time
    bool debug = false;
    std::filesystem::path dumpLevel;        // empty: none
    bool autoplay = false;
    std::string skill;                      // with autoplay: "novice", "skilled", or "best" (empty)
    std::filesystem::path record;           // empty: none; what the player did goes here as a script
    std::filesystem::path report;           // empty: none; the first run's summary goes here
    bool fullscreen = false;
    int width = 960;
    int height = 540;
    // The ad stand-ins: how often a load fills (0..1), and whether loads fail.
    float adsFill = 1.0f;
    bool adsFail = false;
};

}  // namespace engine
