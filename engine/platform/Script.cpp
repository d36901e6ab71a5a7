/*
 * Turns the text of a script into a list of timed commands, one line at a time. Each line is cut
 * at its line end and comment mark, split into a time, a command word and the rest, checked
 * against a grammar table for the number of arguments, and then stored as a typed command. The
 * first bad line ends the parse: its number and the reason go into the result, and the commands
 * gathered so far are dropped.
 */
#include "engine/platform/Script.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace engine {
namespace {

// The returned words are views into s, so they hold only as long as its text does. Runs of blanks
// never yield empty words. With a limit of 2, "a b  c" gives "a" and "b  c", inner blanks kept.
std::vector<std::string_view> SplitWords(std::string_view s, size_t maxWords) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        if (words.size() + 1 == maxWords) {
            // The last word takes the rest of the line, trailing blanks cut.
            size_t end = s.size();
            while (end > i && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
            words.push_back(s.substr(i, end - i));
            break;
        }
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

std::optional<double> ParseNumber(std::string_view word) {
    if (word.empty()) return std::nullopt;
    // strtod needs a terminating zero, which a view into the middle of the script lacks.
    std::string copy(word);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    // The whole word must be a number, so "5s" is refused, and so are "inf" and "nan", which
    // strtod itself accepts.
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

struct Grammar {
    const char* name;
    ScriptCommand::Kind kind;
    int args;  // words after the command
    const char* usage;
};

const Grammar kGrammar[] = {
    {"tap", ScriptCommand::Kind::Tap, 1, "T tap NAME"},
    {"tapxy", ScriptCommand::Kind::TapXY, 2, "T tapxy X Y"},
    {"hold", ScriptCommand::Kind::Hold, 2, "T hold NAME S"},
    {"key", ScriptCommand::Kind::Key, 1, "T key KEY"},
    {"type", ScriptCommand::Kind::Type, 2, "T type NAME TEXT"},
    {"dump", ScriptCommand::Kind::Dump, 1, "T dump FILE"},
    {"shot", ScriptCommand::Kind::Shot, 1, "T shot FILE"},
    {"quit", ScriptCommand::Kind::Quit, 0, "T quit"},
};

}  // namespace

ScriptParse ParseScript(std::string_view text) {
    ScriptParse out;
    double lastTime = 0;
    int lineNo = 0;
    size_t pos = 0;
    // An empty script still makes one pass, finds no words and leaves with no commands and no
    // error.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t hash = line.find('#');
        // The cut comes before the split into words, so a '#' ends the line even inside the text
        // of a type command.
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        // Clearing the commands makes the result all or nothing: a caller never gets the lines
        // before the bad one.
        auto fail = [&](const std::string& what) {
            out.error = fmt::format("line {}: {}", lineNo, what);
            out.commands.clear();
            return out;
        };

        auto head = SplitWords(line, 3);
        if (head.empty()) {
            if (end == text.size()) break;
            continue;
        }
        const auto time = ParseNumber(head[0]);
        if (!time || *time < 0) return fail(fmt::format("\"{}\" is not a time in seconds", head[0]));
        // Equal times pass, so several commands may share one moment; they keep their order in the
        // script.
        if (*time < lastTime) {
            return fail(fmt::format("time {} comes before the previous command's time {}; times never decrease",
                                    head[0], lastTime));
        }
        if (head.size() < 2) return fail("a time must be followed by a command");
        const Grammar* g = nullptr;
        for (const auto& candidate : kGrammar) {
            if (head[1] == candidate.name) g = &candidate;
        }
        if (!g) return fail(fmt::format("unknown command \"{}\"", head[1]));

        // The words after the command; TEXT of "type" keeps its spaces, and so does KEY, since SDL
        // names some keys with two words ("Keypad Enter").
        std::string_view rest = head.size() > 2 ? head[2] : std::string_view{};
        // The limit of 64 leaves surplus words separate so that the count below refuses them: "1
        // tap A B" gives two arguments where one is wanted.
        const size_t maxWords = g->kind == ScriptCommand::Kind::Type ? 2 : g->kind == ScriptCommand::Kind::Key ? 1 : 64;
        auto args = SplitWords(rest, maxWords);
        // Past this check args[0] and, for two-argument commands, args[1] exist, which the switch
        // below relies on.
        if (static_cast<int>(args.size()) != g->args) {
            return fail(fmt::format("\"{}\" takes {} argument(s): {}", g->name, g->args, g->usage));
        }
        ScriptCommand cmd;
        cmd.kind = g->kind;
        cmd.time = *time;
        cmd.line = lineNo;
        switch (g->kind) {
            case ScriptCommand::Kind::Tap:
            case ScriptCommand::Kind::Key:
            case ScriptCommand::Kind::Dump:
            case ScriptCommand::Kind::Shot: cmd.name = std::string(args[0]); break;
            case ScriptCommand::Kind::Type:
                cmd.name = std::string(args[0]);
                cmd.text = std::string(args[1]);
                break;
            case ScriptCommand::Kind::TapXY: {
                const auto x = ParseNumber(args[0]);
                const auto y = ParseNumber(args[1]);
                if (!x || !y) return fail(fmt::format("tapxy wants two numbers, got \"{}\" \"{}\"", args[0], args[1]));
                cmd.point = {static_cast<float>(*x), static_cast<float>(*y)};
                break;
            }
            case ScriptCommand::Kind::Hold: {
                cmd.name = std::string(args[0]);
                const auto s = ParseNumber(args[1]);
                if (!s || *s < 0) return fail(fmt::format("hold wants a number of seconds, got \"{}\"", args[1]));
                cmd.seconds = *s;
                break;
            }
            case ScriptCommand::Kind::Quit: break;
        }
        lastTime = *time;
        out.commands.push_back(std::move(cmd));
        if (end == text.size()) break;
    }
    return out;
}

}  // namespace engine
