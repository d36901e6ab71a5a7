// A run through the real binary: start, the fly-in, calls that stack birds under the player's bird,
// an uncall that drops the top one, a fall into the kill zone, continue, and the run's dump keys.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using nlohmann::json;
using scenario::Play;
using scenario::ReadJson;
using scenario::Workdir;

// The player's bird is drawn 1.75 tall, a called bird 1.0: nest i lies 1.75 / 1.5 + 2 i below it.
double NestDepth(int i) { return 1.75 / 1.5 + 2.0 * i; }

// The player's bird has flown in by then (2 units of fly-in at 0.3 a tick from a start at 1 s).
constexpr const char* kStartRun = "1 tap startClick\n";

TEST(Run, TheTitleStartsARunTheBirdFliesInAndPlayBegins) {
    const auto dir = Workdir("run-start");
    const auto r = Play(dir, fmt::format("0.5 dump {0}/title.json\n{1}1.05 dump {0}/start.json\n2.5 dump {0}/play.json\n",
                                         dir.string(), kStartRun),
                        {"--seconds", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json title = ReadJson(dir / "title.json");
    EXPECT_EQ(title["scene"], 1);
    EXPECT_EQ(title["state"], "NewerGuide");
    EXPECT_TRUE(title["mainBird"].is_null());
    EXPECT_EQ(title["calledBirds"], json::array());

    const json start = ReadJson(dir / "start.json");
    EXPECT_EQ(start["state"], "Start");
    EXPECT_EQ(start["mainBird"]["state"], "Fly");

    const json play = ReadJson(dir / "play.json");
    EXPECT_EQ(play["state"], "Playing");
    EXPECT_EQ(play["camera"]["speed"], 1.0);
    // the camera runs right at 1 unit a second and the bird keeps its distance behind it
    const double gap = play["camera"]["x"].get<double>() - play["mainBird"]["x"].get<double>();
    EXPECT_NEAR(gap, 4.0, 0.15);
    EXPECT_GT(play["camera"]["x"].get<double>(), 0.5);
}

TEST(Run, CallsStackBirdsUnderThePlayersBirdInNestsZeroUp) {
    const auto dir = Workdir("run-calls");
    const auto r = Play(dir,
                        fmt::format("{1}2 tap callButton\n2.1 key Space\n2.2 tap callButton\n3 dump {0}/stack.json\n",
                                    dir.string(), kStartRun),
                        {"--seconds", "3.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json d = ReadJson(dir / "stack.json");
    ASSERT_EQ(d["calledBirds"].size(), 3u) << d.dump();
    EXPECT_EQ(d["flyingBirds"], 0);
    const double bx = d["mainBird"]["x"], by = d["mainBird"]["y"];
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        const json& b = d["calledBirds"][i];
        names.insert(b["name"].get<std::string>());
        EXPECT_EQ(b["nest"], i);
        EXPECT_EQ(b["state"], "Stay");
        EXPECT_NEAR(b["x"].get<double>(), bx, 1e-3);
        EXPECT_NEAR(by - b["y"].get<double>(), NestDepth(i), 1e-3);
    }
    EXPECT_EQ(names, (std::set<std::string>{"CallBird1", "CallBird2", "CallBird3"}));
    EXPECT_EQ(scenario::CountLines(r.err, "小鸟入巢"), 3);
    // each settling bird lifted the player's bird above its play height of 5.5
    EXPECT_GT(by, 5.6);
}

TEST(Run, UncallDropsTheTopBirdAndTheRestLandBackUnderThePlayersBird) {
    const auto dir = Workdir("run-uncall");
    const auto r = Play(dir,
                        fmt::format("{1}2 tap callButton\n2.1 tap callButton\n2.2 tap callButton\n3 tap uncallButton\n"
                                    "3.1 dump {0}/dropped.json\n5 dump {0}/landed.json\n",
                                    dir.string(), kStartRun),
                        {"--seconds", "5.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json dropped = ReadJson(dir / "dropped.json");
    ASSERT_EQ(dropped["calledBirds"].size(), 2u) << dropped.dump();
    EXPECT_EQ(dropped["mainBird"]["state"], "Fall");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(dropped["calledBirds"][i]["nest"], i + 1);
        EXPECT_EQ(dropped["calledBirds"][i]["state"], "keepY");
    }
    const json landed = ReadJson(dir / "landed.json");
    ASSERT_EQ(landed["calledBirds"].size(), 2u) << landed.dump();
    const double by = landed["mainBird"]["y"];
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(landed["calledBirds"][i]["nest"], i);
        EXPECT_NEAR(by - landed["calledBirds"][i]["y"].get<double>(), NestDepth(i), 1e-3);
    }
}

TEST(Run, ABirdLeftAloneSinksIntoTheKillZoneAndTheRunIsOver) {
    const auto dir = Workdir("run-death");
    // no calls: 3 s of stay after the fly-in, then the fall
    const auto r = Play(dir, fmt::format("{1}2 dump {0}/before.json\n9 dump {0}/over.json\n", dir.string(), kStartRun),
                        {"--seconds", "9.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json before = ReadJson(dir / "before.json");
    EXPECT_EQ(before["vibrations"], 0);
    const json over = ReadJson(dir / "over.json");
    EXPECT_EQ(over["state"], "Over");
    EXPECT_EQ(over["mainBird"]["state"], "Dead");
    EXPECT_EQ(over["vibrations"], 1);
    EXPECT_LT(over["player"]["curScores"].get<int>(), 200);
}

TEST(Run, ContinueAfterADeathPlaysTheSameLevelAgainWithNothingSaved) {
    const auto dir = Workdir("run-continue");
    const auto r = Play(dir,
                        fmt::format("{1}2 tap callButton\n9 dump {0}/over.json\n12 tap continueButton\n"
                                    "13 dump {0}/again.json\n",
                                    dir.string(), kStartRun),
                        {"--seconds", "13.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json over = ReadJson(dir / "over.json");
    ASSERT_EQ(over["state"], "Over") << over.dump();
    const json again = ReadJson(dir / "again.json");
    EXPECT_EQ(again["scene"], 1);
    EXPECT_EQ(again["state"], "NewerGuide");
    EXPECT_TRUE(again["mainBird"].is_null());
    EXPECT_EQ(again["player"]["curLevel"], over["player"]["curLevel"]);
    EXPECT_EQ(again["player"]["totalGold"], 0);
}

TEST(Run, TheRunsDumpKeysHoldWhatTheyName) {
    const auto dir = Workdir("run-keys");
    const auto r = Play(dir, fmt::format("0.2 dump {0}/keys.json\n", dir.string()), {"--seconds", "0.3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json d = ReadJson(dir / "keys.json");
    for (const char* key : {"state", "player", "settings", "mainBird", "calledBirds", "flyingBirds", "camera", "vibrations"}) {
        EXPECT_TRUE(d.contains(key)) << key;
    }
    const json& p = d["player"];
    EXPECT_EQ(p["curLevel"], 1);
    EXPECT_EQ(p["curUseBird"], 1);
    EXPECT_EQ(p["curScores"], 0);
    EXPECT_EQ(p["bestScores"], 0);
    EXPECT_EQ(p["curGold"], 0);
    EXPECT_EQ(p["totalGold"], 0);
    EXPECT_EQ(p["isNewer"], true);
    EXPECT_TRUE(p["unlocked"].is_array());
    EXPECT_EQ(d["settings"], (json{{"enableSound", true}, {"enableVibrate", true}}));
    EXPECT_EQ(d["camera"]["y"], 4.5);
    EXPECT_EQ(d["flyingBirds"], 0);
}

}  // namespace
