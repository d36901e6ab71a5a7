/*
 * Plays timed script commands and queued taps into the game as pointer and key events, records the
 * player's own input as such commands, and writes JSON dumps of the running state. Two cursors
 * walk the same command list: BeforeFrame performs the input commands ahead of the world's frame,
 * AfterFrame the dumps, shots and quits once it has run. A press is pushed in one frame, and its
 * release waits in a list for a later BeforeFrame. While recording, an observer on Input collects
 * events, which the next BeforeFrame turns into script lines.
 */
#include "engine/platform/Automation.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>

namespace engine {
namespace {
constexpr double kDueEpsilon = 1e-6;
// Down and Up must carry the same pointer id to count as one press.
constexpr int kScriptPointer = 1;

bool IsInputCommand(ScriptCommand::Kind k) {
    return k == ScriptCommand::Kind::Tap || k == ScriptCommand::Kind::TapXY || k == ScriptCommand::Kind::Hold ||
           k == ScriptCommand::Kind::Key || k == ScriptCommand::Kind::Type;
}
}  // namespace

Automation& Automation::Get() {
    static Automation automation;
    return automation;
}

// Restarts both cursors. Releases still pending from earlier presses are kept, so those presses
// end normally.
void Automation::Load(std::vector<ScriptCommand> commands) {
    _commands = std::move(commands);
    _next = 0;
    _nextAfter = 0;
}

void Automation::Reset() {
    StopRecording();
    _taps.clear();
    _tapsAt.clear();
    _commands.clear();
    _next = _nextAfter = 0;
    _releases.clear();
    _keysUp.clear();
    _locator = nullptr;
    _hitTester = nullptr;
    _coverTester = nullptr;
    _typer = nullptr;
    _sections.clear();
}

// Finds the control's centre by name and presses there. An unknown or hidden control gets no
// press; a covered one only a warning, as the press then lands on whatever is on top.
void Automation::Press(const std::string& name, double releaseAt, double frameTime) {
    if (!_locator) {
        Log::Warning("tap {}: no control can be found yet (the UI is not running)", name);
        return;
    }
    const Located at = _locator(name);
    if (!at.found) {
        Log::Warning("tap {}: there is no control of that name", name);
        return;
    }
    if (!at.visible) {
        Log::Warning("tap {}: the control is hidden and does not react", name);
        return;
    }
    const std::string cover = _coverTester ? _coverTester(at.centre) : std::string();
    if (!cover.empty()) {
        // The press goes where a finger's would: to what lies over the UI.
        Log::Warning("tap {}: the control is covered by {} at ({}, {})", name, cover, at.centre.x, at.centre.y);
    } else if (_hitTester) {
        const std::string top = _hitTester(at.centre);
        if (top != name) {
            Log::Warning("tap {}: the control is covered by {} at ({}, {})", name, top.empty() ? "nothing" : top,
                         at.centre.x, at.centre.y);
        }
    }
    Input::PushPointer({PointerEvent::Kind::Down, at.centre, kScriptPointer});
    // A release time before this frame, as from a negative hold, is raised to the frame's time.
    // BeforeFrame handles releases before presses, so the Up still comes in a later call.
    _releases.push_back({releaseAt > frameTime ? releaseAt : frameTime, at.centre, kScriptPointer});
}

bool Automation::Record(const std::filesystem::path& file) {
    // An earlier recording ends here even when the new file then cannot be opened.
    StopRecording();
    auto out = std::make_unique<std::ofstream>(file, std::ios::binary | std::ios::trunc);
    if (!*out) {
        Log::Error("cannot write the recording {}: check that its folder exists and is writable", file.string());
        return false;
    }
    *out << "# what the player did; replay it with the same --seed and --script\n" << std::flush;
    _record = std::move(out);
    Input::SetObserver([this](const PointerEvent* p, const KeyEvent* k) { Observed(p, k); });
    return true;
}

void Automation::StopRecording() {
    if (!_record) return;
    // The observer goes first, so nothing more is collected for a closed recording. Events not yet
    // noted, and presses without a release, are dropped.
    Input::SetObserver(nullptr);
    _record->flush();
    _record.reset();
    _observed.clear();
    _downs.clear();
}

// Does nothing without a recording, so callers need not check. Six decimals round by at most half
// a microsecond, which kDueEpsilon absorbs on replay.
void Automation::Note(double time, const std::string& command) {
    if (!_record) return;
    // flushed line by line: a crash keeps what led to it
    *_record << fmt::format("{:.6f} {}\n", time, command) << std::flush;
}

void Automation::Observed(const PointerEvent* pointer, const KeyEvent* key) {
    if (_muted) return;  // its own presses are noted as the commands that made them
    _observed.emplace_back(pointer ? *pointer : PointerEvent{}, key ? *key : KeyEvent{"", false});
    // Marks the entry as a key event; NoteObserved tells the two apart by the negative id.
    if (!pointer) _observed.back().first.pointerId = -1;
}

// What the window gave since the last frame, noted at this frame's time: a key by its press, a press
// of the mouse or a finger as a tap where it went down, at the frame before its release (a button
// answers the release).
void Automation::NoteObserved(double frameTime) {
    for (const auto& [pointer, key] : _observed) {
        if (pointer.pointerId < 0) {
            // Key releases are not written, because replaying a key command releases it in the
            // next frame.
            if (key.down) Note(frameTime, "key " + key.key);
            continue;
        }
        if (pointer.kind == PointerEvent::Kind::Down) {
            _downs[pointer.pointerId] = {pointer.canvas, frameTime};
        } else if (pointer.kind == PointerEvent::Kind::Up) {
            const auto it = _downs.find(pointer.pointerId);
            // A release whose press came before the recording began has no starting point and is
            // skipped.
            if (it == _downs.end()) continue;
            const Vec2 at = it->second.first;
            // Pressed at 1.00 and released in the frame at 1.50, after one at 1.48: noted at 1.48,
            // so the replayed release falls at about 1.50. When both came within one frame, the
            // press's own time is the later and is used.
            Note(std::max(it->second.second, _lastFrame), fmt::format("tapxy {:.2f} {:.2f}", at.x, at.y));
            _downs.erase(it);
        }
    }
    _observed.clear();
    _lastFrame = frameTime;
}

void Automation::TapPoint(Vec2 at, double frameTime) {
    Note(frameTime, fmt::format("tapxy {} {}", at.x, at.y));
    Input::PushPointer({PointerEvent::Kind::Down, at, kScriptPointer});
    // One millisecond on is past this frame but before the next at usual rates: pressed at 2.000,
    // due at 2.001, released in the frame at about 2.017.
    _releases.push_back({frameTime + 1e-3, at, kScriptPointer});
}

void Automation::BeforeFrame(double frameTime) {
    // Must run before muting and before new presses, so that the player's events are written ahead
    // of this frame's commands.
    if (_record) NoteObserved(frameTime);
    _muted = true;
    // Releases of earlier presses come first: a tap presses in one frame and releases in the next.
    for (size_t i = 0; i < _releases.size();) {
        if (_releases[i].at <= frameTime + kDueEpsilon) {
            Input::PushPointer({PointerEvent::Kind::Up, _releases[i].point, _releases[i].pointerId});
            // The index stays put, as the next entry has moved into this place.
            _releases.erase(_releases.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Keys pressed in the previous call go up before new ones go down, so a key repeated in
    // successive frames gives separate presses.
    for (const auto& key : _keysUp) Input::PushKey({key, false});
    _keysUp.clear();

    // Stops at the first command not yet due, so the list has to be in time order.
    while (_next < _commands.size() && _commands[_next].time <= frameTime + kDueEpsilon) {
        const ScriptCommand& cmd = _commands[_next++];
        // Passed over here only; AfterFrame reaches it with its own cursor.
        if (!IsInputCommand(cmd.kind)) continue;
        switch (cmd.kind) {
            case ScriptCommand::Kind::Tap:
                Note(frameTime, "tap " + cmd.name);
                Press(cmd.name, frameTime + 1e-3, frameTime);
                break;
            case ScriptCommand::Kind::Hold:
                Note(frameTime, fmt::format("hold {} {}", cmd.name, cmd.seconds));
                Press(cmd.name, frameTime + cmd.seconds, frameTime);
                break;
            case ScriptCommand::Kind::TapXY: TapPoint(cmd.point, frameTime); break;
            case ScriptCommand::Kind::Key:
                Note(frameTime, "key " + cmd.name);
                Input::PushKey({cmd.name, true});
                _keysUp.push_back(cmd.name);
                break;
            case ScriptCommand::Kind::Type:
                Note(frameTime, fmt::format("type {} {}", cmd.name, cmd.text));
                // Text goes straight to the typer by field name, not through key events.
                if (!_typer || !_typer(cmd.name, cmd.text)) {
                    Log::Warning("type {}: there is no input field of that name to type into", cmd.name);
                }
                break;
            default: break;
        }
    }
    // the game's own player's presses, after the script's
    for (const std::string& name : _taps) {
        Note(frameTime, "tap " + name);
        Press(name, frameTime + 1e-3, frameTime);
    }
    _taps.clear();
    for (const Vec2 at : _tapsAt) TapPoint(at, frameTime);
    _tapsAt.clear();
    _muted = false;
}

void Automation::AfterFrame(double frameTime) {
    // A quit does not end this loop: other commands due in the same frame, such as a dump listed
    // after it, still run.
    while (_nextAfter < _commands.size() && _commands[_nextAfter].time <= frameTime + kDueEpsilon) {
        const ScriptCommand& cmd = _commands[_nextAfter++];
        switch (cmd.kind) {
            case ScriptCommand::Kind::Dump: WriteDump(cmd.name); break;
            case ScriptCommand::Kind::Shot: Window::SaveShot(cmd.name); break;
            case ScriptCommand::Kind::Quit: World::Get().Quit(); break;
            default: break;
        }
    }
}

nlohmann::json Automation::Dump() const {
    nlohmann::json out = nlohmann::json::object();
    out["time"] = Time::realtimeSinceStartup();
    out["frame"] = Time::frameCount();
    const Scene* scene = World::Get().activeScene();
    out["scene"] = scene ? nlohmann::json(scene->buildIndex()) : nlohmann::json(nullptr);
    for (const auto& [key, section] : _sections) {
        // Sections are written last, so one named "time", "frame" or "scene" replaces the built-in
        // value.
        if (section) out[key] = section();
    }
    return out;
}

bool Automation::WriteDump(const std::filesystem::path& file) const {
    std::error_code ec;
    // The error code keeps this from throwing; if the folder could not be made, opening the file
    // fails and is reported below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Invalid UTF-8 in a section is replaced, where the default handler would throw.
    if (out) out << Dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) {
        Log::Error("cannot write the dump {}: check that its folder exists and is writable", file.string());
        return false;
    }
    return true;
}

}  // namespace engine
