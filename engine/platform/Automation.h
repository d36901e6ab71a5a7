#pragma once
// Drives a run from a script: presses, keys and typing at their times, dumps of the state and shots.
// Modules fill in what they know: the UI locates controls by name, the game adds dump sections.
#include "engine/core/Math.h"
#include "engine/platform/Input.h"
#include "engine/platform/Script.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

    // A tap on the control of that name at the next frame, pressed as a script's "tap NAME" is (the
    // game's own player presses this way, so a recording replays its presses exactly).
    void Tap(const std::string& name) { _taps.push_back(name); }
    // and one at a canvas point, as "tapxy X Y" is
    void TapAt(Vec2 canvas) { _tapsAt.push_back(canvas); }

    // Records what the player does from now on into `file` as script lines: taps by name (a script's
    // or the game's own player's), mouse and finger presses as "tapxy" at the frame before their
    // release, keys pressed and text typed into a named field. False when the file cannot be written.
    bool Record(const std::filesystem::path& file);
    void StopRecording();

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
    void TapPoint(Vec2 at, double frameTime);
    void Note(double time, const std::string& command);
    void Observed(const PointerEvent* pointer, const KeyEvent* key);
    void NoteObserved(double frameTime);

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
    std::vector<std::string> _taps;
    std::vector<Vec2> _tapsAt;
    // the recording: input pushed since the last frame began, presses held down (by pointer) and
    // the time of the frame before
    std::unique_ptr<std::ofstream> _record;
    bool _muted = false;
    std::vector<std::pair<PointerEvent, KeyEvent>> _observed;
    std::map<int, std::pair<Vec2, double>> _downs;
    double _lastFrame = 0;
};

}  // namespace engine
