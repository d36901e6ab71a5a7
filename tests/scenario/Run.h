#pragma once
// Runs the real game binary headless with a script, for scenario tests.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace scenario {

struct Result {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error (the log)
};

// A fresh folder for one test (data dir, dumps, scripts), emptied first.
std::filesystem::path Workdir(const std::string& name);

// Runs flockup with `args`; a non-empty `script` is written to the workdir and passed with --script.
// The environment variables named in `unset` are taken away from the game's environment.
Result Run(const std::filesystem::path& workdir, const std::vector<std::string>& args, const std::string& script = "",
           const std::vector<std::string>& unset = {});

// Runs headless with --data-dir in the workdir and a fixed seed, then the script.
Result Play(const std::filesystem::path& workdir, const std::string& script, std::vector<std::string> extra = {});

nlohmann::json ReadJson(const std::filesystem::path& file);

// Timed commands written out in time order (equal times keep the order they were added in).
class Script {
public:
    Script& At(double t, const std::string& command);
    Script& Dump(double t, const std::filesystem::path& file) { return At(t, "dump " + file.string()); }
    // A dump every `step` seconds from `from` to `to`, into dir/series (read back with ReadSeries).
    Script& Dumps(const std::filesystem::path& dir, double from, double to, double step);
    std::string Text() const;

private:
    struct Line {
        double t;
        std::string command;
    };
    std::vector<Line> _lines;
    int _dumps = 0;
};

// The dumps of Script::Dumps, in time order.
std::vector<nlohmann::json> ReadSeries(const std::filesystem::path& dir);

// The loading screen holds for 1.5 s of real time before the game scene (and its title) comes up.
// Tests that think in time since the title appeared shift their scripts by this much.
constexpr double kLoadingHold = 1.5;
// Every command time of `script` moved `seconds` later; comments and blank lines stay as they are.
std::string ShiftScript(const std::string& script, double seconds);
// Play with every time of the script (and --seconds) counted from the title's appearance.
Result PlayFromTitle(const std::filesystem::path& workdir, const std::string& script,
                     std::vector<std::string> extra = {});

// Lines of `text` that contain `needle`.
int CountLines(const std::string& text, const std::string& needle);

}  // namespace scenario
