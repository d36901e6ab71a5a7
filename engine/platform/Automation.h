#pragma once
// Drives a run from a script: presses, keys and typing at their times, dumps of the state and shots.
// Modules fill in what they know: the UI locates controls by name, the game adds dump sections.
#include "engine/core/Math.h"
#include "engine/platform/Script.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Automation {
public:
    struct Located {
        bool found = false;   // a UI object of that name exists
        bool visible = false; // active in the hierarchy and drawn
        Vec2 centre;          // canvas point, origin top left
    };
    using Locator = std::function<Located(const std::string& name)>;
    // The name of the topmost control under a canvas point, "" when none.
    using HitTester = std::function<std::string(Vec2 canvas)>;
    using Typer = std::function<bool(const std::string& name, const std::string& text)>;
    using Section = std::function<nlohmann::json()>;

    static Automation& Get();

    void Load(std::vector<ScriptCommand> commands);
    bool hasScript() const { return !_commands.empty() || _next > 0; }

    // Runs the input commands due at the frame whose time is `frameTime`: presses and keys reach
    // Input before the frame runs.
    void BeforeFrame(double frameTime);
    // Runs the dumps, shots and quits due at that frame, after it is drawn.
    void AfterFrame(double frameTime);

    // What the UI and the game tell the driver.
    void SetLocator(Locator locator) { _locator = std::move(locator); }
    void SetHitTester(HitTester hitTester) { _hitTester = std::move(hitTester); }
    // What lies above the UI at a canvas point and takes the press first (a full-screen ad), named;
    // "" when nothing does.
    void SetCoverTester(HitTester coverTester) { _coverTester = std::move(coverTester); }
    void SetTyper(Typer typer) { _typer = std::move(typer); }
    // A key of the dump; a later section of the same key replaces the earlier one.
    void SetSection(const std::string& key, Section section) { _sections[key] = std::move(section); }
    void RemoveSection(const std::string& key) { _sections.erase(key); }

    // Where the control of that name is, as the locator sees it (not found before the UI runs).
    Located Locate(const std::string& name) const { return _locator ? _locator(name) : Located{}; }

    nlohmann::json Dump() const;
    bool WriteDump(const std::filesystem::path& file) const;

    void Reset();

private:
    struct Release {
        double at;
        Vec2 point;
        int pointerId;
    };
    void Press(const std::string& name, double releaseAt, double frameTime);

    std::vector<ScriptCommand> _commands;
    size_t _next = 0;
    size_t _nextAfter = 0;
    std::vector<Release> _releases;
    std::vector<std::string> _keysUp;
    Locator _locator;
    HitTester _hitTester;
    HitTester _coverTester;
    Typer _typer;
    std::map<std::string, Section> _sections;
};

}  // namespace engine
