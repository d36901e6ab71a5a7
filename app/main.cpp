// flockup: flags, then the app.
#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/platform/Script.h"
#include "scenes/Scenes.h"

// The flags are read without regular expressions: the library's patterns would otherwise be
// compiled before main, on the way to the first frame.
#define CXXOPTS_NO_REGEX
#include <cxxopts.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace {

// Turns the command line into an engine::AppConfig and a parsed input script, then hands both to
// the app, whose return value becomes the exit status. One table of flags feeds both the parser
// and the help text, so a new row shows up in both, but it has no effect until main reads it into
// the config. Checks run one after another, and the first that fails prints one line to stderr and
// ends the program with status 2. Flags that need another flag are tested against config, so the
// plain switches have to be copied into it first.
constexpr int kBadUsage = 2;

// Returns the status as well as printing, so main can refuse with a single return statement.
int BadUsage(const std::string& message) {
    std::fprintf(stderr, "flockup: %s (see flockup --help)\n", message.c_str());
    return kBadUsage;
}

// A script longer than this, or of more lines, is refused: an endless one (/dev/zero, a pipe from
// `yes`) would otherwise grow until the memory runs out.
constexpr size_t kMaxScriptBytes = 64u * 1024 * 1024;
constexpr size_t kMaxScriptLines = 1000000;

enum class ReadScript { Ok, Unreadable, TooLong };

// The text in out is complete only when the result is Ok: a file that does not open leaves out
// untouched, and a later failure leaves the blocks read so far.
ReadScript ReadAll(const std::string& path, std::string& out) {
    std::ifstream file;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) return ReadScript::Unreadable;
    }
    // The stream stays a reference to file, which is why file is declared outside the branch that
    // opens it.
    std::istream& in = path == "-" ? std::cin : file;
    out.clear();
    size_t lines = 0;
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last block is normally short, and read then marks the stream as failed although
        // bytes arrived. gcount gives the real number, so a file of 100000 bytes comes in as 65536
        // and then 34464 before the loop ends.
        const auto got = static_cast<size_t>(in.gcount());
        lines += static_cast<size_t>(std::count(buffer, buffer + got, '\n'));
        // Tested before the append, so out never grows past the limit. Exactly 64 MiB still
        // passes. Lines are counted by their newlines, so an unfinished last line is not counted.
        if (out.size() + got > kMaxScriptBytes || lines > kMaxScriptLines) return ReadScript::TooLong;
        out.append(buffer, got);
    }
    // Reaching the end sets the fail bit too, so only bad tells a read error from a normal end.
    return in.bad() ? ReadScript::Unreadable : ReadScript::Ok;
}

// The flags: their name, the name of their value ("" for none) and what they do.
struct Flag {
    const char* name;
    const char* value;
    const char* help;
};
constexpr Flag kFlags[] = {
    {"headless", "", "no window and no audio device; every frame advances exactly 1/60 s"},
    {"seed", "N", "seed of the shared random generator (otherwise from the clock)"},
    {"data-dir", "DIR", "folder of the preference store, created when missing"},
    {"cache-dir", "DIR", "folder of the pictures kept between runs (otherwise the user's cache folder)"},
    {"assets", "DIR", "overlay folder searched before the shipped assets"},
    {"script", "FILE", "timed input, one command a line; - reads standard input"},
    {"seconds", "S", "stop after S seconds of game time"},
    {"debug", "", "show the debug panel and the on-screen log"},
    {"dump-level", "FILE", "with --headless: write the generated course as JSON and exit"},
    {"autoplay", "", "the game's own player plays"},
    {"skill", "LEVEL", "with --autoplay: how well it plays, novice, skilled or best (the default)"},
    {"record", "FILE", "write what the player did (mouse, keys, or the game's own player) as a script"},
    {"report", "FILE", "with --headless: append the first run's summary as one JSON line to FILE, then exit"},
    {"fullscreen", "", "start in fullscreen (F11 switches)"},
    {"ads-fill", "F", "how often the ad stand-ins have an ad ready, 0 to 1"},
    {"ads-fail", "", "the ad stand-ins fail every load"},
    {"version", "", "print the version and exit"},
    {"help", "", "print this help and exit"},
};
constexpr const char* kAbout = "Flockup: call birds, stack them, fly to the finish.";

// The help text, wrapped at whole words (the flags library's own wrapping can drop a last word).
std::string Help() {
    constexpr size_t kWidth = 78;
    size_t column = 0;
    // The widest entry is "  --dump-level FILE" with 19 characters, so the descriptions start
    // after 21 and have 57 left up to the width of 78.
    for (const Flag& f : kFlags) column = std::max(column, fmt::format("  --{} {}", f.name, f.value).size() + 2);
    std::string out = fmt::format("{}\nUsage:\n  flockup [OPTION...]\n\n", kAbout);
    for (const Flag& f : kFlags) {
        std::string line = fmt::format("  --{} {}", f.name, f.value);
        // This only pads and never cuts, since column is at least two more than the longest entry.
        line.resize(column, ' ');
        std::istringstream words(f.help);
        std::string word;
        bool first = true;
        while (words >> word) {
            // The 1 is the space before the word. The first word of a line is placed whatever its
            // length, so an overlong word cannot produce a line of nothing but padding.
            if (!first && line.size() + 1 + word.size() > kWidth) {
                out += line + '\n';
                line.assign(column, ' ');
                first = true;
            }
            if (!first) line += ' ';
            line += word;
            first = false;
        }
        out += line + '\n';
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    cxxopts::Options options("flockup", kAbout);
    for (const Flag& f : kFlags) {
        // An empty value name makes the flag a plain switch. Every other flag is taken as a
        // string, and numbers are converted further down, where the message can quote the text as
        // typed.
        if (*f.value) {
            options.add_options()(f.name, f.help, cxxopts::value<std::string>(), f.value);
        } else {
            options.add_options()(f.name, f.help);
        }
    }

    cxxopts::ParseResult result;
    try {
        result = options.parse(argc, argv);
    } catch (const std::exception& e) {
        return BadUsage(e.what());
    }
    // A flag that names a file or folder wants a name: an empty one, or the next flag taken as its
    // value ("--script --seconds 0.5"), is refused rather than read as "none".
    for (const char* flag : {"data-dir", "cache-dir", "assets", "dump-level", "script", "record"}) {
        // Asking for the value of a flag that was not given throws, so count comes first here and
        // in the blocks below.
        if (!result.count(flag)) continue;
        const std::string value = result[flag].as<std::string>();
        if (value.empty()) return BadUsage(fmt::format("--{} wants a name, got ''", flag));
        // Only the start of the value is compared, so a single "-" passes and --script can still
        // name standard input.
        if (value.rfind("--", 0) == 0) return BadUsage(fmt::format("--{} wants a name, got the flag '{}'", flag, value));
    }
    if (!result.unmatched().empty()) return BadUsage(fmt::format("unexpected argument '{}'", result.unmatched()[0]));
    // Comes after the checks above, so --help with a stray argument is refused instead of printing
    // the help.
    if (result.count("help")) {
        std::cout << Help() << std::flush;
        return 0;
    }
    if (result.count("version")) {
        std::cout << "flockup " << FLOCKUP_VERSION << '\n';
        return 0;
    }

    engine::AppConfig config;
    config.headless = result.count("headless") > 0;
    config.debug = result.count("debug") > 0;
    config.autoplay = result.count("autoplay") > 0;
    config.fullscreen = result.count("fullscreen") > 0;
    config.adsFail = result.count("ads-fail") > 0;

    // Call it only for a flag that was given. Both bounds are included, and the whole text must be
    // used up: "5s" stops after one character of two and is refused. "nan" converts but fails the
    // range comparisons. out may have been written even when the result is false.
    auto number = [&](const char* flag, double lo, double hi, double& out) -> bool {
        const std::string text = result[flag].as<std::string>();
        std::size_t used = 0;
        try {
            out = std::stod(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        return used == text.size() && used > 0 && out >= lo && out <= hi;
    };
    if (result.count("seed")) {
        const std::string text = result["seed"].as<std::string>();
        std::size_t used = 0;
        unsigned long long seed = 0;
        try {
            seed = std::stoull(text, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stoull alone would accept a sign or leading spaces and turn "-1" into
        // 18446744073709551615, hence the test for digits. A number too large for 64 bits throws,
        // which leaves used at 0 and is refused as well.
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || used != text.size()) {
            return BadUsage(fmt::format("--seed wants a whole number of 0 or more, got '{}'", text));
        }
        config.seed = seed;
    }
    if (result.count("seconds")) {
        double s = 0;
        if (!number("seconds", 0, 1e9, s)) {
            return BadUsage(fmt::format("--seconds wants a number of seconds, got '{}'", result["seconds"].as<std::string>()));
        }
        config.seconds = s;
    }
    if (result.count("ads-fill")) {
        double f = 0;
        if (!number("ads-fill", 0, 1, f)) {
            return BadUsage(fmt::format("--ads-fill wants a number from 0 to 1, got '{}'", result["ads-fill"].as<std::string>()));
        }
        config.adsFill = static_cast<float>(f);
    }
    if (result.count("data-dir")) config.dataDir = result["data-dir"].as<std::string>();
    if (result.count("cache-dir")) config.cacheDir = result["cache-dir"].as<std::string>();
    if (result.count("assets")) config.assetsOverlay = result["assets"].as<std::string>();
    if (result.count("dump-level")) {
        // The order of the flags on the command line does not matter, as all of them were parsed
        // before this test.
        if (!config.headless) return BadUsage("--dump-level goes with --headless");
        config.dumpLevel = result["dump-level"].as<std::string>();
    }

    if (result.count("skill")) {
        const std::string skill = result["skill"].as<std::string>();
        if (skill != "novice" && skill != "skilled" && skill != "best") {
            return BadUsage(fmt::format("--skill wants novice, skilled or best, got '{}'", skill));
        }
        if (!config.autoplay) return BadUsage("--skill goes with --autoplay");
        // The level best is passed on as an empty name, so novice and skilled are the only names
        // that reach the config.
        config.skill = skill == "best" ? "" : skill;
    }
    if (result.count("record")) config.record = result["record"].as<std::string>();

    if (result.count("report")) {
        if (!config.headless) return BadUsage("--report goes with --headless");
        config.report = result["report"].as<std::string>();
    }

    std::vector<engine::ScriptCommand> script;
    if (result.count("script")) {
        config.scriptPath = result["script"].as<std::string>();
        std::string text;
        std::error_code ec;
        // Opening a folder can succeed on some platforms and fail only at the read, so it gets its
        // own message here. With the error code nothing is thrown: a missing path counts as no
        // folder and is reported by ReadAll.
        if (std::filesystem::is_directory(config.scriptPath, ec)) {
            return BadUsage(fmt::format("the script '{}' is a folder, not a file", config.scriptPath));
        }
        // The script is read to its end before the app starts, so with "-" the program waits until
        // standard input closes.
        const ReadScript read = ReadAll(config.scriptPath, text);
        if (read == ReadScript::Unreadable) return BadUsage(fmt::format("cannot read the script '{}'", config.scriptPath));
        if (read == ReadScript::TooLong) {
            return BadUsage(fmt::format("the script '{}' is longer than {} MiB or {} lines", config.scriptPath,
                                        kMaxScriptBytes / (1024 * 1024), kMaxScriptLines));
        }
        engine::ScriptParse parsed = engine::ParseScript(text);
        // One error anywhere in the script stops the start, so no part of a faulty script is
        // played.
        if (!parsed.ok()) return BadUsage(fmt::format("script {}: {}", config.scriptPath, parsed.error));
        script = std::move(parsed.commands);
    }

    // Reached only when every check has passed, so a refused command line registers no scenes and
    // starts no app. Without --script the list of commands is empty.
    Pelto::RegisterScenes();
    return engine::App::Get().Run(config, std::move(script));
}
