/*
 * Builds a shell command for the game binary, runs it to completion and hands back its exit code
 * and captured output. PlayFromTitle moves the script's times and the run length past the loading
 * screen, Play adds the fixed flags, and Run writes the script file and starts the process. They
 * share the test's work folder, so Workdir has to come first, and dumps can be read only after the
 * run returns.
 */
#include "Run.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace scenario {
namespace {
// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}
std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

std::string ShiftScript(const std::string& script, double seconds) {
    std::istringstream in(script);
    std::string line, out;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(" \t");
        size_t used = 0;
        double t = 0;
        if (start != std::string::npos && line[start] != '#') {
            // stod throws on a line that doesn't start with a number; used then stays 0 and the
            // line is copied unchanged. With a shift of 1.5, "3 tap callButton" becomes "4.5000
            // tap callButton".
            try {
                t = std::stod(line.substr(start), &used);
            } catch (const std::exception&) {
                used = 0;
            }
        }
        if (used > 0) {
            out += fmt::format("{:.4f}", t + seconds) + line.substr(start + used);
        } else {
            out += line;
        }
        out += '\n';
    }
    return out;
}

Result PlayFromTitle(const std::filesystem::path& workdir, const std::string& script,
                     std::vector<std::string> extra) {
    // Stopping one short of the end keeps a trailing --seconds without a value from reading past
    // the vector. "7" becomes 8.5.
    for (size_t i = 0; i + 1 < extra.size(); ++i) {
        if (extra[i] == "--seconds") extra[i + 1] = fmt::format("{}", std::stod(extra[i + 1]) + kLoadingHold);
    }
    return Play(workdir, ShiftScript(script, kLoadingHold), std::move(extra));
}

Script& Script::At(double t, const std::string& command) {
    _lines.push_back({t, command});
    return *this;
}

Script& Script::Dumps(const std::filesystem::path& dir, double from, double to, double step) {
    std::filesystem::create_directories(dir / "series");
    // Multiplying by i avoids the drift of repeated addition, and 1e-9 keeps a last dump that
    // rounding puts just past `to`. `step` must be positive or the loop doesn't end.
    for (int i = 0; from + i * step <= to + 1e-9; ++i) {
        // The number runs on across calls, so a second series doesn't overwrite the first; zero
        // padding lets ReadSeries sort by name.
        Dump(from + i * step, dir / "series" / fmt::format("{:05d}.json", _dumps++));
    }
    return *this;
}

std::string Script::Text() const {
    std::vector<Line> sorted = _lines;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Line& a, const Line& b) { return a.t < b.t; });
    std::string out;
    for (const Line& l : sorted) out += fmt::format("{:.4f} {}\n", l.t, l.command);
    return out;
}

std::vector<nlohmann::json> ReadSeries(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir / "series")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<nlohmann::json> out;
    for (const auto& f : files) out.push_back(ReadJson(f));
    return out;
}

std::filesystem::path Workdir(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(FLOCKUP_TEST_TMP) / "scenario" / name;
    // Preferences saved by an earlier run go too, so a test that restarts on the same data calls
    // this once.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

Result Run(const std::filesystem::path& workdir, const std::vector<std::string>& args, const std::string& script,
           const std::vector<std::string>& unset) {
    std::string cmd;
    if (!unset.empty()) {
        cmd = "env";
        for (const auto& name : unset) cmd += " -u " + Quote(name);
        cmd += " ";
    }
    cmd += Quote(FLOCKUP_BINARY);
    for (const auto& a : args) cmd += " " + Quote(a);
    if (!script.empty()) {
        const auto file = workdir / "script.txt";
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before the game starts.
        std::ofstream(file, std::ios::binary) << script;
        cmd += " --script " + Quote(file.string());
    }
    const auto outFile = workdir / "stdout.txt";
    const auto errFile = workdir / "stderr.txt";
    cmd += " > " + Quote(outFile.string()) + " 2> " + Quote(errFile.string()) + " < /dev/null";
    const int status = std::system(cmd.c_str());
    Result r;
    // Death by signal is reported the shell's way: signal 11 gives 139.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    r.out = Slurp(outFile);
    r.err = Slurp(errFile);
    return r;
}

Result Play(const std::filesystem::path& workdir, const std::string& script, std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless", "--seed", "7", "--data-dir", (workdir / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(workdir, args, script);
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file gives a JSON null, and malformed text gives a discarded value instead of an
    // exception.
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

int CountLines(const std::string& text, const std::string& needle) {
    int n = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) n += line.find(needle) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace scenario
