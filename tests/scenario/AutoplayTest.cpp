// The game's own player (--autoplay): with a script of dumps only, it leaves the title, plays with
// calls and drops, and goes on by itself after a death or a finish; the same seed plays the same game.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

namespace {

using nlohmann::json;

// A player record on `level` that has seen the guide, in the workdir's data folder.
void StartOn(const std::filesystem::path& dir, int level) {
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json") << json{{"$curLevel", level}, {"$isNewer", 0}}.dump();
}

json ReportLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return json::parse(line, nullptr, false);
}

// The level report's run: --report writes one line for the first run and ends the program there.
TEST(Report, TheFirstRunIsSummedUpInOneLineAndEndsTheProgram) {
    const auto dir = scenario::Workdir("report_autoplay");
    StartOn(dir, 3);
    const auto file = dir / "report.jsonl";
    const scenario::Result r = scenario::Play(dir, "", {"--autoplay", "--report", file.string(), "--seconds", "400"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json line = ReportLine(file);
    ASSERT_TRUE(line.is_object());
    EXPECT_EQ(line["level"], 3);
    EXPECT_EQ(line["seed"], 7);
    EXPECT_EQ(line["picks"].size(), 6u);
    EXPECT_TRUE(line["result"] == "pass" || line["result"] == "cloud" || line["result"] == "fall") << line;
    // the program ended with the run, long before --seconds
    EXPECT_GT(line["time"].get<double>(), 20.0);
    EXPECT_LT(line["time"].get<double>(), 200.0);
    EXPECT_GT(line["taps"].get<int>(), 0);
}

TEST(Report, ABlindPlayerDiesUnderTheTopOfTheView) {
    // Start, then a call every 3 s: the bird climbs to the top of the view and stays there; the
    // courses have a cloud across the top, and it flies into it.
    const auto dir = scenario::Workdir("report_blind");
    StartOn(dir, 1);
    std::string script = "2 tap startClick\n";
    for (int t = 3; t < 300; t += 3) script += fmt::format("{} tap callButton\n", t);
    const auto file = dir / "report.jsonl";
    const scenario::Result r = scenario::Play(dir, script, {"--report", file.string(), "--seconds", "300"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json line = ReportLine(file);
    ASSERT_TRUE(line.is_object());
    EXPECT_EQ(line["result"], "cloud") << line;
    EXPECT_GT(line["at"][1].get<double>(), 7.0) << "it died at the top of the view";
}

// The planner waits for the finish payout before it continues: the gold banked with the next level
// is the run's gold with the payout in it.
TEST(Autoplay, ContinuesAfterThePayoutHasLanded) {
    const auto dir = scenario::Workdir("autoplay_payout");
    StartOn(dir, 1);
    scenario::Script script;
    script.Dumps(dir / "series", 1, 200, 0.5);
    const scenario::Result r = scenario::Play(dir, script.Text(), {"--autoplay", "--seconds", "200"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<json> dumps = scenario::ReadSeries(dir / "series");
    int bestInPass = -1;
    bool tookDouble = false;
    for (const json& d : dumps) {
        if (d["scene"] != 1) continue;
        if (d["player"]["curLevel"] == 2) {
            ASSERT_GE(bestInPass, 0) << "level 2 without a finish";
            EXPECT_EQ(d["player"]["totalGold"].get<int>(), bestInPass) << "gold lost at the continue";
            EXPECT_TRUE(tookDouble) << "it took the double offer";
            return;
        }
        if (d["state"] == "Pass") {
            bestInPass = std::max(bestInPass, d["player"]["curGold"].get<int>());
            // the double offer asks for a rewarded video
            tookDouble = tookDouble || d["ads"]["shown"].get<int>() > 0;
        }
    }
    FAIL() << "seed 7 did not pass level 1 in 200 s";
}

}  // namespace
