#pragma once
// The timed input of a scripted run: one command a line, "T command args", '#' starts a comment.
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScriptCommand {
    enum class Kind { Tap, TapXY, Hold, Key, Type, Dump, Shot, Quit };
    Kind kind = Kind::Quit;
    double time = 0;      // game seconds since the program started
    std::string name;     // control name, key name, or file
    std::string text;     // typed text
    Vec2 point;           // tapxy, canvas 1920 × 1080, origin top left
    double seconds = 0;   // hold
    int line = 0;         // 1-based, for messages
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;  // empty when the whole script is good: "line 3: unknown command \"jump\""
    bool ok() const { return error.empty(); }
};

ScriptParse ParseScript(std::string_view text);

}  // namespace engine
