// The game's own player (--autoplay): with a script of dumps only, it leaves the title, plays with
// calls and drops, and goes on by itself after a death or a finish; the same seed plays the same game.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// A script of dumps only: one every `step` seconds from `step` up to `seconds`, into dir/NNNN.json.
std::string Dumps(const std::filesystem::path& dir, double seconds, double step) {
    std::string script;
    for (int i = 1; i * step <= seconds + 1e-9; ++i) {
        script += fmt::format("{:.2f} dump {}\n", i * step, (dir / fmt::format("{:04d}.json", i)).string());
    }
    return script;
}

std::vector<json> ReadDumps(const std::filesystem::path& dir, double seconds, double step) {
    std::vector<json> dumps;
    for (int i = 1; i * step <= seconds + 1e-9; ++i) {
        const std::filesystem::path file = dir / fmt::format("{:04d}.json", i);
        if (std::filesystem::exists(file)) dumps.push_back(scenario::ReadJson(file));
    }
    return dumps;
}

// Runs with --autoplay and dumps only; the times count from the program's start.
std::vector<json> Autoplay(const std::string& name, double seconds, double step) {
    const std::filesystem::path dir = scenario::Workdir(name);
    const scenario::Result r = scenario::Play(dir, Dumps(dir, seconds, step),
                                              {"--autoplay", "--seconds", fmt::format("{}", seconds)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadDumps(dir, seconds, step);
}

bool IsIn(const json& dump, const char* state) { return dump.value("state", "") == std::string(state); }

TEST(Autoplay, StartsPlaysAndGoesOnByItself) {
    constexpr double kSeconds = 180;
    const std::vector<json> dumps = Autoplay("autoplay_run", kSeconds, 1.0);
    ASSERT_GE(dumps.size(), static_cast<size_t>(kSeconds) - 10) << "dumps written during the run";

    // it leaves the title by itself and reaches play
    size_t playing = dumps.size();
    for (size_t i = 0; i < dumps.size(); ++i) {
        if (IsIn(dumps[i], "Playing")) {
            playing = i;
            break;
        }
    }
    ASSERT_LT(playing, dumps.size()) << "never left the title";
    EXPECT_LE(dumps[playing]["time"].get<double>(), 10.0);
    EXPECT_TRUE(dumps[playing]["panels"]["hudPanel"].get<bool>());

    // it calls birds: a stack at some dump, and the call's sound
    bool stacked = false;
    for (const json& d : dumps) stacked = stacked || !d["calledBirds"].empty();
    EXPECT_TRUE(stacked);
    EXPECT_GT(dumps.back()["audio"]["effects"].value("Fly1", 0), 0);

    // the run ends in a death or a finish, and it goes on: play again, or the next level
    size_t ended = dumps.size();
    for (size_t i = playing; i < dumps.size(); ++i) {
        if (IsIn(dumps[i], "Over") || IsIn(dumps[i], "Pass")) {
            ended = i;
            break;
        }
    }
    ASSERT_LT(ended, dumps.size()) << "no death and no finish in " << kSeconds << " s";
    const int level = dumps[ended]["player"]["curLevel"].get<int>();
    bool wentOn = false;
    for (size_t i = ended + 1; i < dumps.size() && !wentOn; ++i) {
        // a reload passes through the loading scene (0) before the game scene comes back in play
        wentOn = (dumps[i]["scene"].get<int>() == 1 && IsIn(dumps[i], "Playing") &&
                  dumps[i]["time"].get<double>() > dumps[ended]["time"].get<double>() + 2.0) ||
                 dumps[i]["player"]["curLevel"].get<int>() > level;
    }
    EXPECT_TRUE(wentOn) << "stuck after the end of the run at " << dumps[ended]["time"];
}

TEST(Autoplay, SameSeedPlaysTheSameGame) {
    constexpr double kSeconds = 40;
    const std::vector<json> first = Autoplay("autoplay_same_a", kSeconds, 2.0);
    const std::vector<json> second = Autoplay("autoplay_same_b", kSeconds, 2.0);
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    bool played = false;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], second[i]) << "dump at " << first[i]["time"];
        played = played || !first[i]["calledBirds"].empty();
    }
    EXPECT_TRUE(played) << "the compared stretch has play in it";
}

}  // namespace
