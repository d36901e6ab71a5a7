// The soak: the game's own player (--autoplay) through many levels in one headless process, watched
// from outside. Passes when the process ends normally (under the sanitizers: no report, no leak),
// the player finished every level asked for, the game never stood still (the state, level or scene
// changes at least every 200 s of game time), and memory stays flat: the peak resident memory over
// the last quarter of the levels (the last 50 of 200) is within 10 % of that over the first quarter.
//   flockup_soak [LEVELS] [BINARY]   LEVELS default 20; BINARY default the game this build made
// The sanitizer build keeps freed memory in a quarantine to catch late uses; the soak bounds it to
// 16 MB (added to ASAN_OPTIONS unless they name a size), so that it fills in the first levels instead of growing for hours.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kDumpEvery = 5;              // game seconds between dumps
// a level takes the player about 105 s of play, and the double offer's video 5 s more before it may be
// closed; the limit leaves room
constexpr int kGameSecondsPerLevel = 125;
constexpr double kLongestStill = 200;      // game seconds the game may show the same state

long RssKb(pid_t pid) {
    std::ifstream in(fmt::format("/proc/{}/status", pid));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int levels = argc > 1 ? std::max(4, std::atoi(argv[1])) : 20;
    const std::string binary = argc > 2 ? argv[2] : FLOCKUP_BINARY;
    const fs::path dir = fs::path(FLOCKUP_SOAK_TMP) / fmt::format("soak-{}", levels);
    fs::remove_all(dir);
    fs::create_directories(dir / "dumps");
    const int seconds = levels * kGameSecondsPerLevel;
    {
        std::ofstream script(dir / "script.txt");
        for (int t = kDumpEvery; t <= seconds; t += kDumpEvery) {
            script << t << " dump " << (dir / "dumps" / fmt::format("{:07d}.json", t)).string() << "\n";
        }
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "detect_leaks=1";
    if (asan.find("quarantine_size_mb") == std::string::npos) asan += (asan.empty() ? "" : ":") + std::string("quarantine_size_mb=16");
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    std::vector<std::string> args{binary,       "--headless", "--seed",     "7",
                                  "--autoplay", "--data-dir", (dir / "data").string(),
                                  "--script",   (dir / "script.txt").string(), "--seconds", std::to_string(seconds)};
    std::vector<char*> argvChild;
    for (auto& a : args) argvChild.push_back(a.data());
    argvChild.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string log = (dir / "log.txt").string();
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argvChild[0], &files, nullptr, argvChild.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        std::cerr << "soak: cannot start " << binary << "\n";
        return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();

    // Resident memory sampled every 20 ms, each sample counted for the level of the newest dump.
    std::map<int, long> peakByLevel;  // level → peak RSS in kB
    int level = 1, nextDump = kDumpEvery, status = 0;
    std::string lastState;
    double stillSince = 0, longestStill = 0, lastTime = 0;
    auto readDumps = [&] {
        while (nextDump <= seconds) {
            const fs::path file = dir / "dumps" / fmt::format("{:07d}.json", nextDump);
            std::ifstream in(file);
            if (!in) return;
            const json d = json::parse(in, nullptr, false);
            if (!d.is_object()) return;  // still being written
            level = d["player"]["curLevel"].get<int>();
            lastTime = d["time"].get<double>();
            const std::string state = fmt::format("{} {} {}", d["scene"].get<int>(), d["state"].get<std::string>(), level);
            if (state != lastState) {
                lastState = state;
                stillSince = lastTime;
            }
            longestStill = std::max(longestStill, lastTime - stillSince);
            fs::remove(file);
            nextDump += kDumpEvery;
        }
    };
    while (true) {
        const long rss = RssKb(pid);
        readDumps();
        if (rss > 0) peakByLevel[level] = std::max(peakByLevel[level], rss);
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    readDumps();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const int finished = level - 1;

    const int quarter = std::max(1, levels / 4);
    long first = 0, last = 0;
    for (const auto& [l, kb] : peakByLevel) {
        if (l <= quarter) first = std::max(first, kb);
        if (l > levels - quarter && l <= levels) last = std::max(last, kb);
    }
    std::ifstream logIn(log);
    std::stringstream logText;
    logText << logIn.rdbuf();
    const bool report = logText.str().find("ERROR: AddressSanitizer") != std::string::npos ||
                        logText.str().find("ERROR: LeakSanitizer") != std::string::npos ||
                        logText.str().find("runtime error:") != std::string::npos;

    std::cout << fmt::format(
        "soak: {} levels finished in {:.0f} game seconds ({:.0f} s of wall time); peak memory {:.1f} MB over "
        "levels 1 to {}, {:.1f} MB over levels {} to {}; longest still {:.0f} s; exit {}{}\n",
        finished, lastTime, wall, first / 1024.0, quarter, last / 1024.0, levels - quarter + 1, levels, longestStill,
        exitCode, report ? "; a sanitizer report is in " + log : "");
    bool ok = true;
    auto fail = [&](const std::string& why) {
        std::cout << "soak: FAILED: " << why << "\n";
        ok = false;
    };
    if (exitCode != 0) fail(fmt::format("the game ended with status {} (log: {})", exitCode, log));
    if (report) fail("a sanitizer report");
    if (finished < levels) fail(fmt::format("only {} of {} levels finished", finished, levels));
    if (longestStill > kLongestStill) fail(fmt::format("the game stood still for {:.0f} s", longestStill));
    if (first <= 0 || last <= 0) fail("no memory samples");
    if (last > first * 1.10) fail(fmt::format("memory grew from {} kB to {} kB", first, last));
    return ok ? 0 : 1;
}
