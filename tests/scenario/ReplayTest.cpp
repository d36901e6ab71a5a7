// Replays: --record writes what the player did as a script, and that script with the same seed plays
// the same run again, dump for dump, byte for byte, whoever played: a script's taps and keys, the
// game's own player, or its player with a person's skill (taps after deaths, ad cards closed, the
// next run started).
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Dumps every `step` seconds up to `seconds` into `dir`, as script lines.
std::vector<std::string> DumpLines(const fs::path& dir, double seconds, double step) {
    std::vector<std::string> lines;
    for (int i = 1; i * step <= seconds + 1e-9; ++i) {
        lines.push_back(fmt::format("{:.6f} dump {}", i * step, (dir / fmt::format("{:04d}.json", i)).string()));
    }
    return lines;
}

// Script lines merged in time order (a stable sort: equal times keep their order).
std::string Merge(std::vector<std::string> lines) {
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.empty() || l[0] == '#'; }),
                lines.end());
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct Case {
    const char* name;
    std::vector<std::string> flags;  // who plays
    const char* input;               // a script's own input, times from the program's start
    double seconds;
    const char* expect;              // a command the recording must hold
};

class Replay : public ::testing::TestWithParam<Case> {};

TEST_P(Replay, TheRecordingPlaysTheSameRunWithTheSameDumps) {
    const Case& c = GetParam();
    const fs::path dir = scenario::Workdir(std::string("replay_") + c.name);
    const fs::path record = dir / "record.txt";
    constexpr double kStep = 2.0;

    std::vector<std::string> first = DumpLines(dir / "first", c.seconds, kStep);
    for (const auto& l : Lines(c.input)) first.push_back(l);
    std::vector<std::string> args{"--headless",    "--seed", "11", "--data-dir", (dir / "data1").string(),
                                  "--seconds",     fmt::format("{}", c.seconds), "--record", record.string()};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const scenario::Result played = scenario::Run(dir, args, Merge(first));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const std::string recorded = Slurp(record);
    ASSERT_NE(recorded.find(c.expect), std::string::npos) << recorded;

    // the same seed, a fresh store, nobody playing but the recording
    std::vector<std::string> again = DumpLines(dir / "again", c.seconds, kStep);
    for (const auto& l : Lines(recorded)) again.push_back(l);
    const scenario::Result replayed = scenario::Run(
        dir, {"--headless", "--seed", "11", "--data-dir", (dir / "data2").string(), "--seconds", fmt::format("{}", c.seconds)},
        Merge(again));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;

    int compared = 0;
    bool played_ = false;
    for (int i = 1; i * kStep <= c.seconds + 1e-9; ++i) {
        const std::string name = fmt::format("{:04d}.json", i);
        const std::string a = Slurp(dir / "first" / name), b = Slurp(dir / "again" / name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, b) << "the replay parts from the run at dump " << name;
        if (a != b) break;
        ++compared;
        played_ = played_ || a.find("\"CallBird") != std::string::npos;
    }
    EXPECT_GT(compared, 0);
    EXPECT_TRUE(played_) << "the compared stretch has called birds in it";
}

// The script: the guide closed by a key, the start tapped, calls by key and by tap, a drop, a tap at
// a point that hits nothing.
constexpr const char* kScripted =
    "3 key Escape\n3.5 tap startClick\n4.5 key Space\n5.2 tap callButton\n6 key Down\n6.4 key Space\n"
    "7 tapxy 100 500\n8 key Space\n";

INSTANTIATE_TEST_SUITE_P(
    Players, Replay,
    ::testing::Values(Case{"script", {}, kScripted, 20, "key Space"},
                      Case{"planner", {"--autoplay"}, "", 130, "tap continueButton"},
                      Case{"novice", {"--autoplay", "--skill", "novice"}, "", 90, "tap startClick"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
