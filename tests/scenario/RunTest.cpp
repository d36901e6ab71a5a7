// A run through the real binary: start, the fly-in, calls that stack birds under the player's bird,
// an uncall that drops the top one, the sink after a rise, death ahead of a cloud or in the kill zone,
// the finish with its collection, the skill's camera speed, continue, and the run's dump keys.
// Courses that a test needs laid out exactly come from its own barrier table (--assets overlay).
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
// The run's times count from the title's appearance, after the loading screen.
scenario::Result Play(const std::filesystem::path& workdir, const std::string& script,
                      std::vector<std::string> extra = {}) {
    return scenario::PlayFromTitle(workdir, script, std::move(extra));
}
using scenario::ReadJson;
using scenario::Workdir;

// The player's bird is drawn 1.75 tall, a called bird 1.0: nest i lies 1.75 / 1.5 + 2 i below it.
double NestDepth(int i) { return 1.75 / 1.5 + 2.0 * i; }

// The player's bird has flown in by then (2 units of fly-in at 0.3 a tick from a start at 1 s).
constexpr const char* kStartRun = "1 tap startClick\n";

// ---- scripts with many dumps


using scenario::ReadSeries;
using scenario::Script;

double Time(const json& d) { return d["time"].get<double>() - scenario::kLoadingHold; }

// The first dump at or after time `from` for which `holds` is true; nullptr when there is none.
template <typename Pred>
const json* First(const std::vector<json>& series, double from, Pred holds) {
    for (const json& d : series) {
        if (Time(d) >= from - 1e-6 && holds(d)) return &d;
    }
    return nullptr;
}

// The dump closest to time `t`.
const json& At(const std::vector<json>& series, double t) {
    const json* best = &series.front();
    for (const json& d : series) {
        if (std::fabs(Time(d) - t) < std::fabs(Time(*best) - t)) best = &d;
    }
    return *best;
}

std::vector<std::string> Names(const json& d) {
    std::vector<std::string> out;
    for (const json& b : d["calledBirds"]) out.push_back(b["name"]);
    return out;
}

// How often the death sounds "Dead1" to "Dead3" were played on the effects channel.
// The death clips played so far; a dump without its "audio" section fails the case.
int DeathSounds(const json& d) {
    int n = 0;
    if (!d.contains("audio")) {
        ADD_FAILURE() << "the dump has no \"audio\" section: " << d.dump().substr(0, 400);
        return -1;
    }
    for (const char* clip : {"Dead1", "Dead2", "Dead3"}) n += d["audio"]["effects"].value(clip, 0);
    return n;
}

// ---- courses from a test's own barrier table

// A segment that places nothing and takes no room; its heights reach above and below 5, so it offers
// no caged bird either.
constexpr const char* kNothing = "20|0;-20|0";
const std::string kNothingRow = fmt::format("{0},{0},{0},{0},{0}", kNothing);

// Writes Config/Barrier.csv into an overlay under `dir`: the row of the smallest ID (never drawn), then
// one row per head (each is drawn twice, so its five segments are laid twice). Returns the flags.
std::vector<std::string> Course(const std::filesystem::path& dir, const std::string& head1,
                                const std::string& head2 = kNothingRow, const std::string& head3 = kNothingRow) {
    const auto overlay = dir / "overlay";
    std::filesystem::create_directories(overlay / "Config");
    std::ofstream(overlay / "Config" / "Barrier.csv", std::ios::binary)
        << "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n"
        << "100,0,0,0,0,0,1,0\n"
        << "101," << head1 << ",1,0\n"
        << "201," << head2 << ",1,0\n"
        << "301," << head3 << ",1,0\n";
    return {"--assets", overlay.string()};
}

// The course starts at x 6.5; with nothing in it the finish stands there.
constexpr double kCourseStart = 6.5;
// "Pass1" stands this far before the finish.
constexpr double kPass1Before = 2.0;
// Half the width of the player's bird's collider.
constexpr double kBirdHalfWidth = 0.45;

// The score of the progress measure: 200 × the share of the distance covered since play began.
int ExpectedScore(double total, double left) {
    const double progress = std::min((total - left) / total, 1.0);
    return static_cast<int>(progress * 200.0);
}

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
                                    "12.5 dump {0}/loading.json\n14.5 dump {0}/again.json\n",
                                    dir.string(), kStartRun),
                        {"--seconds", "14.6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json over = ReadJson(dir / "over.json");
    ASSERT_EQ(over["state"], "Over") << over.dump();
    // The way back into the level passes through the loading screen.
    EXPECT_EQ(ReadJson(dir / "loading.json")["scene"], 0);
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

TEST(Run, TheFlyInEndsInPlayingWithTheScoreAtZero) {
    const auto dir = Workdir("run-flyin");
    Script s;
    s.At(1, "tap startClick").Dumps(dir, 0.9, 2.3, 1.0 / 60);
    const auto r = Play(dir, s.Text(), {"--seconds", "2.4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = ReadSeries(dir);
    const json* playing = First(series, 0, [](const json& d) { return d["state"] == "Playing"; });
    ASSERT_NE(playing, nullptr);
    for (const json& d : series) {
        if (Time(d) >= Time(*playing)) break;
        if (d["state"] == "Start") { EXPECT_EQ(d["mainBird"]["state"], "Fly") << d["time"]; }
        EXPECT_TRUE(d["state"] == "NewerGuide" || d["state"] == "Start") << d["state"];
    }
    EXPECT_EQ((*playing)["player"]["curScores"], 0);
    EXPECT_EQ((*playing)["mainBird"]["state"], "Stay");
    // the bird arrived at its play position, 4 behind the camera and 1 above its start height
    EXPECT_NEAR((*playing)["camera"]["x"].get<double>() - (*playing)["mainBird"]["x"].get<double>(), 4.0, 1e-3);
    EXPECT_NEAR((*playing)["mainBird"]["y"].get<double>(), 5.5, 1e-3);
}

TEST(Run, EachCallSettlesABirdInTheNextNestAndLiftsThePlayersBird) {
    const auto dir = Workdir("run-each-call");
    Script s;
    s.At(1, "tap startClick");
    // one call a second: each bird has settled and the rise (0.5 s) is over before the next call
    for (int i = 0; i < 3; ++i) s.At(2 + i, "tap callButton").At(1.95 + i, fmt::format("dump {}/before{}.json", dir.string(), i));
    s.At(4.95, fmt::format("dump {}/before3.json", dir.string()));
    const auto r = Play(dir, s.Text(), {"--seconds", "5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    double lastY = 0;
    for (int k = 0; k <= 3; ++k) {
        const json d = ReadJson(dir / fmt::format("before{}.json", k));
        ASSERT_EQ(d["calledBirds"].size(), static_cast<size_t>(k)) << d.dump();
        EXPECT_EQ(d["flyingBirds"], 0);
        EXPECT_EQ(d["mainBird"]["state"], "Stay");
        const double by = d["mainBird"]["y"];
        for (int i = 0; i < k; ++i) {
            const json& b = d["calledBirds"][i];
            EXPECT_EQ(b["name"], fmt::format("CallBird{}", i + 1));
            EXPECT_EQ(b["nest"], i);
            EXPECT_EQ(b["state"], "Stay");
            EXPECT_NEAR(by - b["y"].get<double>(), NestDepth(i), 1e-3);
        }
        // a full rise is 0.6 × 3 × 0.5 = 0.9; the third stops under the ceiling (2 below the top zone)
        if (k == 1 || k == 2) { EXPECT_NEAR(by - lastY, 0.9, 0.04) << k; }
        if (k == 3) { EXPECT_GT(by, lastY); }
        lastY = by;
        if (k > 0) { EXPECT_EQ(scenario::CountLines(r.err, fmt::format("小鸟入巢{}", k - 1)), 1) << k; }
    }
}

TEST(Run, AnUncallDropsNestZeroAndTheRestHoldTheirHeightUntilThePlayersBirdLandsOnThem) {
    const auto dir = Workdir("run-uncall-hold");
    Script s;
    s.At(1, "tap startClick").At(2, "tap callButton").At(2.5, "tap callButton").At(3, "tap callButton");
    s.At(3.9, fmt::format("dump {}/stack.json", dir.string())).At(4, "tap uncallButton").Dumps(dir, 4.05, 6, 1.0 / 60);
    const auto r = Play(dir, s.Text(), {"--seconds", "6.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json stack = ReadJson(dir / "stack.json");
    ASSERT_EQ(Names(stack), (std::vector<std::string>{"CallBird1", "CallBird2", "CallBird3"}));
    const auto series = ReadSeries(dir);
    const json& dropped = series.front();
    ASSERT_EQ(Names(dropped), (std::vector<std::string>{"CallBird2", "CallBird3"})) << dropped.dump();
    EXPECT_EQ(dropped["mainBird"]["state"], "Fall");
    const double hold1 = dropped["calledBirds"][0]["y"], hold2 = dropped["calledBirds"][1]["y"];

    const json* landed = First(series, 0, [](const json& d) { return d["calledBirds"][0]["nest"] == 0; });
    ASSERT_NE(landed, nullptr) << "the player's bird never landed on the stack";
    for (const json& d : series) {
        if (Time(d) >= Time(*landed)) break;
        ASSERT_EQ(d["calledBirds"].size(), 2u);
        EXPECT_EQ(d["calledBirds"][0]["nest"], 1);
        EXPECT_EQ(d["calledBirds"][1]["nest"], 2);
        EXPECT_EQ(d["calledBirds"][0]["state"], "keepY");
        EXPECT_NEAR(d["calledBirds"][0]["y"].get<double>(), hold1, 1e-3) << d["time"];
        EXPECT_NEAR(d["calledBirds"][1]["y"].get<double>(), hold2, 1e-3) << d["time"];
        // they follow the player's bird's x while it sinks
        EXPECT_NEAR(d["calledBirds"][0]["x"].get<double>(), d["mainBird"]["x"].get<double>(), 1e-3);
    }
    // landing: the player's bird came down onto the next bird, which is nest 0 now, and the rest follow
    EXPECT_LT((*landed)["mainBird"]["y"].get<double>(), dropped["mainBird"]["y"].get<double>() - 1.0);
    EXPECT_EQ(Names(*landed), (std::vector<std::string>{"CallBird2", "CallBird3"}));
    EXPECT_EQ((*landed)["calledBirds"][1]["nest"], 1);
    const json& after = At(series, Time(*landed) + 0.1);
    const double by = after["mainBird"]["y"];
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(after["calledBirds"][i]["state"], "Stay");
        EXPECT_NEAR(by - after["calledBirds"][i]["y"].get<double>(), NestDepth(i), 1e-3);
    }
}

// Drop the only bird, then call one: the new bird settles while the player's bird falls, so it lifts
// nothing, and it catches the player's bird. Caught, the bird holds its height for the stay and the
// run goes on with one bird under it (it used to sink with its catcher into the kill zone by 8.5 s).
TEST(Run, ABirdCaughtAfterDroppingItsOnlyHelperHoldsItsHeightInsteadOfSinkingWithTheCatcher) {
    const auto dir = Workdir("run-drop-trap");
    Script s;
    s.At(3, "key Escape").At(3.5, "tap startClick").At(4.5, "key Space").At(5.5, "key Down").At(6.0, "key Space");
    s.Dumps(dir, 6.0, 9.5, 0.05);
    const auto r = scenario::Play(dir, s.Text(), {"--seconds", "9.6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = ReadSeries(dir);
    ASSERT_FALSE(series.empty());
    const auto time = [](const json& d) { return d["time"].get<double>(); };
    const json* caught = nullptr;
    for (const json& d : series) {
        ASSERT_NE(d["mainBird"]["state"], "Dead") << "dead at " << time(d) << " s: " << d["death"].dump();
        if (!caught && time(d) > 6.0 && d["mainBird"]["state"] == "Stay" && d["hud"]["stack"] == "x1") caught = &d;
    }
    ASSERT_NE(caught, nullptr) << "the called bird never caught the player's bird";
    const double held = (*caught)["mainBird"]["y"];
    for (const json& d : series) {
        if (time(d) < time(*caught) || time(d) > time(*caught) + 2.9) continue;
        EXPECT_EQ(d["mainBird"]["state"], "Stay") << time(d);
        EXPECT_NEAR(d["mainBird"]["y"].get<double>(), held, 1e-4) << time(d);
        ASSERT_EQ(d["calledBirds"].size(), 1u) << time(d);
        // the catcher snaps into nest 0 under it from the frame after the catch
        if (time(d) > time(*caught)) {
            EXPECT_NEAR(held - d["calledBirds"][0]["y"].get<double>(), NestDepth(0), 1e-3) << time(d);
        }
    }
}

TEST(Run, ThePlayersBirdSinksThreeSecondsAfterItsLastRiseTakingTheStackAlong) {
    const auto dir = Workdir("run-sink");
    Script s;
    // A dump a hair before each frame's time: every frame is dumped once, so the states change where
    // they do to the frame.
    s.At(1, "tap startClick").At(2, "tap callButton").Dumps(dir, 2 - 1e-4, 6.5, 1.0 / 60);
    const auto r = Play(dir, s.Text(), {"--seconds", "6.6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = ReadSeries(dir);
    const auto birdIs = [](const char* state) { return [state](const json& d) { return d["mainBird"]["state"] == state; }; };
    const json* up = First(series, 0, birdIs("Up"));
    ASSERT_NE(up, nullptr);
    const json* stay = First(series, Time(*up), birdIs("Stay"));
    ASSERT_NE(stay, nullptr);
    const json* fall = First(series, Time(*stay), birdIs("Fall"));
    ASSERT_NE(fall, nullptr);
    EXPECT_NEAR(Time(*stay) - Time(*up), 0.5, 0.02);
    EXPECT_NEAR(Time(*fall) - Time(*stay), 3.0, 0.02);
    const double held = (*stay)["mainBird"]["y"];
    for (const json& d : series) {
        const double t = Time(d);
        if (t >= Time(*stay) && t < Time(*fall)) { EXPECT_NEAR(d["mainBird"]["y"].get<double>(), held, 1e-4) << t; }
    }
    const json& sinking = At(series, Time(*fall) + 0.5);
    EXPECT_LT(sinking["mainBird"]["y"].get<double>(), held - 0.2);
    ASSERT_EQ(sinking["calledBirds"].size(), 1u);
    EXPECT_NEAR(sinking["mainBird"]["y"].get<double>() - sinking["calledBirds"][0]["y"].get<double>(), NestDepth(0), 1e-3);
}

TEST(Run, DeathInTheKillZoneComesOnceAndOneAndAHalfSecondsLaterAllButTheTopBirdLeave) {
    const auto dir = Workdir("run-death-stack");
    Script s;
    s.At(1, "tap startClick").At(2, "tap callButton").At(2.5, "tap callButton").At(3, "tap callButton");
    s.Dumps(dir, 6, 11.5, 1.0 / 60);
    const auto r = Play(dir, s.Text(), {"--seconds", "11.6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = ReadSeries(dir);
    const json* over = First(series, 0, [](const json& d) { return d["state"] == "Over"; });
    ASSERT_NE(over, nullptr);
    EXPECT_EQ((*over)["mainBird"]["state"], "Dead");
    EXPECT_EQ((*over)["vibrations"], 1);
    const double t = Time(*over);
    EXPECT_EQ(At(series, t + 1.45)["calledBirds"].size(), 3u);
    const json& left = At(series, t + 1.55);
    EXPECT_EQ(Names(left), (std::vector<std::string>{"CallBird1"}));
    EXPECT_EQ(left["calledBirds"][0]["nest"], 0);
    const json& last = series.back();
    EXPECT_EQ(last["state"], "Over");
    EXPECT_EQ(last["vibrations"], 1);
    EXPECT_EQ(DeathSounds(last), 1);
}

// The dead bird is turned at random; whatever the turn, its top bird is put back under it every frame
// and must not hold it up or carry it away.
TEST(Run, TheDeadBirdFallsAwayWithItsTopBirdUnderIt) {
    for (const char* seed : {"7", "8", "9"}) {
        SCOPED_TRACE(fmt::format("seed {}", seed));
        const auto dir = Workdir(fmt::format("run-dead-falls-{}", seed));
        Script s;
        s.At(1, "tap startClick").At(2, "tap callButton").Dumps(dir, 5, 14, 0.25);
        const auto r = Play(dir, s.Text(), {"--seconds", "14.1", "--seed", seed});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto series = ReadSeries(dir);
        const json* over = First(series, 0, [](const json& d) { return d["state"] == "Over"; });
        ASSERT_NE(over, nullptr) << series.back().dump();
        ASSERT_LT(Time(*over), 11.0) << "the test wants three seconds of the dead bird";
        double last = (*over)["mainBird"]["y"];
        for (const json* d = over + 1; d != series.data() + series.size(); ++d) {
            const double t = Time(*d);
            EXPECT_EQ((*d)["mainBird"]["state"], "Dead") << t;
            const double y = (*d)["mainBird"]["y"];
            EXPECT_LT(y, last) << t;
            last = y;
            ASSERT_EQ(Names(*d), (std::vector<std::string>{"CallBird1"})) << t;
            EXPECT_NEAR(y - (*d)["calledBirds"][0]["y"].get<double>(), NestDepth(0), 1e-3) << t;
        }
        // falling away under gravity, not drifting: well over ten units below the death in 3 s
        EXPECT_LT(last, (*over)["mainBird"]["y"].get<double>() - 10.0);
    }
}

// Players tap call just before they hit something: the called bird then settles after the death. The
// dead bird must stay dead and keep falling, not rise, hover and be carried up behind the result.
TEST(Run, ABirdCalledJustBeforeTheDeathSettlesAfterItAndTheDeadBirdStaysDead) {
    const auto dir = Workdir("run-dead-stays-dead");
    // on an empty course one call keeps the bird up for a while; left alone it sinks into the kill
    // zone at about 7.55 s, and a bird called 0.1 s before that is still on its way then
    Script s;
    s.At(1, "tap startClick").At(2, "tap callButton").At(7.45, "tap callButton").Dumps(dir, 6, 12, 1.0 / 60);
    auto args = Course(dir, kNothingRow);
    args.insert(args.end(), {"--seconds", "12.1"});
    const auto r = Play(dir, s.Text(), args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = ReadSeries(dir);
    const json* over = First(series, 0, [](const json& d) { return d["state"] == "Over"; });
    ASSERT_NE(over, nullptr) << series.back().dump();
    ASSERT_GT(Time(*over), 7.45) << "the call must come before the death";
    // the bird called just before settles after the death, under the dead bird
    ASSERT_GT((*over)["flyingBirds"].get<int>(), 0) << "the called bird must still be on its way";
    const json* settled = First(series, Time(*over), [](const json& d) { return d["flyingBirds"] == 0; });
    ASSERT_NE(settled, nullptr);
    // (physics steps at its own rate: some frames have none, so the height holds between them)
    double last = (*over)["mainBird"]["y"];
    for (const json* d = over + 1; d != series.data() + series.size(); ++d) {
        EXPECT_EQ((*d)["mainBird"]["state"], "Dead") << Time(*d);
        const double y = (*d)["mainBird"]["y"];
        EXPECT_LE(y, last) << Time(*d);
        last = y;
    }
    EXPECT_LT(last, (*over)["mainBird"]["y"].get<double>() - 10.0) << "falling away under gravity";
    EXPECT_EQ(series.back()["state"], "Over");
    EXPECT_EQ(series.back()["vibrations"], 1);
    EXPECT_EQ(DeathSounds(series.back()), 1);
}

TEST(Run, ACloudStraightAheadKillsOnceAndTheStackBelowLeavesLater) {
    const auto dir = Workdir("run-cloud");
    // the first segment is a thundercloud at height 8, where the bird flies under the ceiling; its
    // nest 0 reaches into the cloud's lower edge, but the bird's 0.5 ray ahead meets the cloud before
    // the called bird's body does (empty segments after it keep "Pass1", which hides the course, away)
    const auto course = Course(dir, "8|4;-20|0,0,0,0,0");
    Script s;
    s.At(1, "tap startClick");
    // a call every 2.5 s keeps the player's bird up, under the ceiling at about 8
    for (double t = 2; t < 11; t += 2.5) s.At(t, "tap callButton");
    s.Dumps(dir, 8, 13.5, 1.0 / 60);
    auto args = course;
    args.insert(args.end(), {"--seconds", "13.6"});
    const auto r = Play(dir, s.Text(), args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = ReadSeries(dir);
    const json* over = First(series, 0, [](const json& d) { return d["state"] == "Over"; });
    ASSERT_NE(over, nullptr) << series.back().dump();
    EXPECT_EQ((*over)["mainBird"]["state"], "Dead");
    // it died high in the air, as its nose came within 0.5 of the cloud (a cloud's body is 2.55 to
    // 2.9 wide around x 6.5): where it was in the last frame of play
    const json& alive = *(over - 1);
    ASSERT_EQ(alive["state"], "Playing");
    const double x = alive["mainBird"]["x"];
    EXPECT_GT(x, kCourseStart - 1.45 - 0.5 - 0.05);
    EXPECT_LT(x, kCourseStart - 1.275 - 0.5 + 0.05);
    EXPECT_GT((*over)["mainBird"]["y"].get<double>(), 6.0);
    // no called bird touched the cloud: the whole stack is still listed, and leaves 1.5 s later
    const size_t stacked = (*over)["calledBirds"].size();
    EXPECT_GE(stacked, 3u);
    EXPECT_EQ(At(series, Time(*over) + 1.45)["calledBirds"].size(), stacked);
    EXPECT_EQ(Names(At(series, Time(*over) + 1.55)), (std::vector<std::string>{"CallBird1"}));
    const json& last = series.back();
    EXPECT_EQ(last["state"], "Over");
    EXPECT_EQ(last["vibrations"], 1);
    EXPECT_EQ(DeathSounds(last), 1);
}

TEST(Run, PassOneThenPassTwoEnterPassAndTheCollectionSendsTheDeepestBirdFirst) {
    const auto dir = Workdir("run-finish");
    // an empty course: the finish stands at its start, "Pass1" 2 before it
    const auto course = Course(dir, kNothingRow);
    Script s;
    s.At(1, "tap startClick");
    // calls until just before "Pass1" (at about 9 s; the call button goes there) keep the bird up
    for (double t : {2.0, 2.3, 2.6, 5.0, 8.0}) s.At(t, "tap callButton");
    s.Dumps(dir, 1.0, 16, 1.0 / 60).At(12, "tap cancelButton");
    auto args = course;
    args.insert(args.end(), {"--seconds", "16.1"});
    const auto r = Play(dir, s.Text(), args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = ReadSeries(dir);
    ASSERT_TRUE(series.back().contains("course")) << "the dump has no \"course\" section";
    const double finishX = series.back()["course"]["finishX"].get<double>();
    EXPECT_NEAR(finishX, kCourseStart, 1e-3);

    // progress and score while playing: the distance covered since play began, out of 200
    const json* playing = First(series, 0, [](const json& d) { return d["state"] == "Playing"; });
    ASSERT_NE(playing, nullptr);
    const double total = finishX - (*playing)["mainBird"]["x"].get<double>();
    for (const json& d : series) {
        if (d["state"] != "Playing") continue;
        const double left = finishX - d["mainBird"]["x"].get<double>();
        EXPECT_NEAR(d["player"]["curScores"].get<int>(), ExpectedScore(total, left), 1) << d["time"];
        ASSERT_TRUE(d.contains("hud") && d["hud"]["progress"].is_number()) << "no HUD progress while playing at "
                                                                             << d["time"];
        EXPECT_NEAR(d["hud"]["progress"].get<double>(), (total - left) / total, 0.01) << d["time"];
    }

    // "Pass1" leaves the run playing; "Pass2" at the finish enters Pass
    const json* pass = First(series, 0, [](const json& d) { return d["state"] == "Pass"; });
    ASSERT_NE(pass, nullptr) << series.back().dump();
    const json* pass1 = First(series, 0, [&](const json& d) {
        return d["state"] == "Playing" && d["mainBird"]["x"].get<double>() + kBirdHalfWidth >= finishX - kPass1Before - 0.5;
    });
    ASSERT_NE(pass1, nullptr);
    EXPECT_EQ(At(series, Time(*pass1) + 0.5)["state"], "Playing");
    EXPECT_EQ((*pass)["mainBird"]["state"], "Pass");
    EXPECT_NEAR((*pass)["mainBird"]["x"].get<double>() + kBirdHalfWidth, finishX - 0.5, 0.05);
    // the score stops where play stopped
    EXPECT_EQ(series.back()["player"]["curScores"], (*pass)["player"]["curScores"]);

    // birds hanging below the finish floor (the camera's y − 4.9) fly off; the others stay for the
    // collection, position 0 whatever its height
    const json& before = At(series, Time(*pass) - 1.0 / 60);
    ASSERT_EQ(before["state"], "Playing");
    const double floorY = (*pass)["camera"]["y"].get<double>() - 4.9;
    std::vector<std::string> kept;
    for (size_t i = 0; i < before["calledBirds"].size(); ++i) {
        const json& b = before["calledBirds"][i];
        if (i == 0 || b["y"].get<double>() >= floorY) kept.push_back(b["name"]);
    }
    EXPECT_EQ(Names(*pass), kept);
    ASSERT_GE(kept.size(), 3u);
    EXPECT_LT(kept.size(), before["calledBirds"].size());
    for (const json& b : (*pass)["calledBirds"]) EXPECT_EQ(b["state"], "None");

    // the collection: one bird every 0.7 s from the answer on, always the deepest nest left
    std::vector<double> sent;
    for (size_t i = 1; i < series.size(); ++i) {
        const json& prev = series[i - 1];
        const json& d = series[i];
        if (Time(d) < 12 || d["calledBirds"].size() >= prev["calledBirds"].size()) continue;
        ASSERT_EQ(d["calledBirds"].size() + 1, prev["calledBirds"].size()) << d["time"];
        int deepest = -1;
        std::string deepestName;
        for (const json& b : prev["calledBirds"]) {
            if (b["nest"].get<int>() > deepest) deepest = b["nest"], deepestName = b["name"];
        }
        const std::vector<std::string> now = Names(d);
        EXPECT_EQ(std::count(now.begin(), now.end(), deepestName), 0) << d["time"];
        sent.push_back(Time(d));
    }
    ASSERT_EQ(sent.size(), kept.size());
    EXPECT_NEAR(sent[0], 12.0, 0.05);
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_NEAR(sent[i] - sent[i - 1], 0.7, 0.02) << i;
    ASSERT_TRUE(series.back().contains("panels")) << "the dump has no \"panels\" section";
    const json* result = First(series, 12, [](const json& d) { return d["panels"].value("overPanel", false); });
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(Time(*result) - sent.back(), 0.7, 0.02);
}

TEST(Run, TheSkillDoublesTheCameraSpeedAndPassOneSetsItBackToOne) {
    const auto dir = Workdir("run-skill");
    // one empty segment of 3, laid twice: the finish at 12.5, "Pass1" at 10.5
    const auto course = Course(dir, fmt::format("0,{0},{0},{0},{0}", kNothing));
    Script s;
    s.At(1, "tap startClick");
    // ten birds up, ten dropped: the skill is charged; two calls catch the falling bird again
    for (int i = 0; i < 10; ++i) s.At(2 + 0.05 * i, "tap callButton");
    for (int i = 0; i < 10; ++i) s.At(3.5 + 0.05 * i, "tap uncallButton");
    s.At(4.05, "tap castButton");
    for (double t : {4.1, 4.3, 6.8, 9.3}) s.At(t, "tap callButton");
    s.Dumps(dir, 3.9, 12, 0.05);
    auto args = course;
    args.insert(args.end(), {"--seconds", "12.1"});
    const auto r = Play(dir, s.Text(), args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = ReadSeries(dir);
    EXPECT_EQ(At(series, 4.0)["camera"]["speed"], 1.0);
    const json* fast = First(series, 4.0, [](const json& d) { return d["camera"]["speed"] == 2.0; });
    ASSERT_NE(fast, nullptr) << At(series, 4.2).dump();
    EXPECT_LT(Time(*fast), 4.2);
    const json* slow = First(series, Time(*fast), [](const json& d) { return d["camera"]["speed"] == 1.0; });
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ((*slow)["state"], "Playing");
    EXPECT_LT(Time(*slow) - Time(*fast), 9.0);  // well before the skill's own end
    // it was "Pass1" that set it back
    const double pass1 = kCourseStart + 6 - kPass1Before;
    EXPECT_NEAR((*slow)["mainBird"]["x"].get<double>() + kBirdHalfWidth, pass1 - 0.5, 0.15);
    // the camera ran at 2 units a second in between, and at 1 afterwards
    const json& a = At(series, Time(*fast) + 1), &b = At(series, Time(*fast) + 2);
    EXPECT_NEAR(b["camera"]["x"].get<double>() - a["camera"]["x"].get<double>(), 2.0 * (Time(b) - Time(a)), 0.05);
    const json& c = At(series, Time(*slow) + 0.5), &e = At(series, Time(*slow) + 1.5);
    EXPECT_NEAR(e["camera"]["x"].get<double>() - c["camera"]["x"].get<double>(), 1.0 * (Time(e) - Time(c)), 0.05);
    ASSERT_TRUE(slow->contains("skill")) << "the dump has no \"skill\" section";
    EXPECT_EQ((*slow)["skill"]["running"], false);
}

}  // namespace
