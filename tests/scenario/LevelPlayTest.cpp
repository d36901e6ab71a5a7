// The level as a player meets it, through the real game on courses of our own (a barrier table in an
// --assets overlay): touching a caged bird frees it for one gold, the finish pays two fifths of the
// collected birds, and a cast doubles the run's speed for ten seconds, frees the caged birds its sparks
// reach, and ends early on death or at the first finish marker.
//
// Course pieces: "11|1;4|7" a balloon above the view and nothing below (no candidate), "11|7" nothing
// but a candidate at 11 − 3.2 = 7.8 (no length), "2|1;11|7" a balloon low enough to stand on (no
// candidate), "4|7;11|7" nothing at all. The player's bird rises to 8.0 under the top of the view when
// called birds keep coming, and rests at about 3.5 on a row of low balloons.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

using scenario::Workdir;

namespace {

constexpr const char* kHigh = "11|1;4|7";
constexpr const char* kCage = "11|7";
constexpr const char* kFloor = "2|1;11|7";
constexpr const char* kNothing = "4|7;11|7";

using Row = std::vector<std::string>;

// A barrier table with one row per head (each laid twice) beside the smallest ID, which is never drawn.
std::string Table(const Row& head1, const Row& head2, const Row& head3) {
    std::string csv = "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n100,0,0,0,0,0,1,0\n";
    int head = 1;
    for (const Row* row : {&head1, &head2, &head3}) {
        csv += fmt::format("{}01", head++);
        for (const std::string& param : *row) csv += "," + param;
        csv += ",10,0\n";
    }
    return csv;
}

Row Five(const char* param) { return Row(5, param); }

struct Command {
    double time;
    std::string text;
};

// One played run with the state dumped at the given times (seconds since the title came up).
struct Play {
    std::filesystem::path dir;
    scenario::Result result;
    std::map<double, nlohmann::json> states;  // by dump time

    // The state of the first dump at or after `time`.
    const nlohmann::json& At(double time) const {
        auto it = states.lower_bound(time - 1e-6);
        EXPECT_NE(it, states.end()) << "no dump at " << time;
        static const nlohmann::json none;
        return it == states.end() ? none : it->second;
    }
    // The time of the first dump whose state passes `test`; a negative time when none does.
    template <class Test>
    double First(Test test) const {
        for (const auto& [time, state] : states) {
            if (test(state)) return time;
        }
        return -1;
    }
};

// `prefs`, when given, is the preference file the run starts from.
Play PlayCourse(const std::string& name, const std::string& table, std::vector<Command> commands,
                const std::vector<double>& dumps, const nlohmann::json& prefs = nullptr) {
    const auto dir = Workdir(name);
    if (!prefs.is_null()) {
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "prefs.json", std::ios::binary) << prefs.dump();
    }
    std::filesystem::create_directories(dir / "overlay" / "Config");
    std::ofstream(dir / "overlay" / "Config" / "Barrier.csv", std::ios::binary) << table;
    for (size_t i = 0; i < dumps.size(); ++i) {
        commands.push_back({dumps[i], fmt::format("dump {}", (dir / fmt::format("state{}.json", i)).string())});
    }
    std::stable_sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) { return a.time < b.time; });
    std::string script;
    double last = 0;
    for (const Command& c : commands) {
        script += fmt::format("{:.3f} {}\n", c.time, c.text);
        last = std::max(last, c.time);
    }
    script += fmt::format("{:.3f} quit\n", last + 0.05);
    Play play;
    play.dir = dir;
    // times count from the title, which comes up once the loading screen is done
    play.result = scenario::Play(dir, scenario::ShiftScript(script, scenario::kLoadingHold),
                                 {"--assets", (dir / "overlay").string()});
    for (size_t i = 0; i < dumps.size(); ++i) {
        nlohmann::json state = scenario::ReadJson(dir / fmt::format("state{}.json", i));
        if (state.is_object()) play.states[dumps[i]] = std::move(state);
    }
    return play;
}

std::vector<double> Every(double from, double to, double step) {
    std::vector<double> times;
    for (double t = from; t <= to + 1e-9; t += step) times.push_back(std::round(t * 1000) / 1000);
    return times;
}

void Tap(std::vector<Command>& commands, double time, const char* control) {
    commands.push_back({time, fmt::format("tap {}", control)});
}

int Gold(const nlohmann::json& state) { return state["player"]["curGold"]; }
int Freed(const nlohmann::json& state) { return state["course"]["freedBirds"]; }
bool Running(const nlohmann::json& state) { return state["skill"]["running"]; }
double Speed(const nlohmann::json& state) { return state["camera"]["speed"]; }
// The HUD's own dump keys.
bool HasHud(const nlohmann::json& state) { return state.contains("hud") && state["hud"].is_object(); }

TEST(LevelPlay, TouchingACagedBirdFreesItAndOneGoldReachesTheRunAfterItsCoin) {
    // two caged birds at 7.8, the first where the course starts, the second five balloons later
    const std::string table = Table({kCage, kHigh, kHigh, kHigh, kHigh}, Five(kHigh), Five(kHigh));
    std::vector<Command> commands;
    Tap(commands, 1, "startClick");
    // up to 8.0 under the top of the view, and kept there
    for (double t : {2.0, 2.5, 3.0, 3.5, 6.5, 9.5, 12.5, 15.5, 18.5}) Tap(commands, t, "callButton");
    const Play play = PlayCourse("touch", table, commands, Every(4, 21, 0.05));
    ASSERT_EQ(play.result.exitCode, 0) << play.result.err;
    ASSERT_FALSE(play.states.empty());
    ASSERT_EQ(play.At(4)["course"]["cagedBirds"], 2);

    const double freed = play.First([](const nlohmann::json& s) { return Freed(s) >= 1; });
    ASSERT_GT(freed, 0) << "the bird flew past the caged bird";
    EXPECT_EQ(play.At(freed)["state"], "Playing");
    const double second = play.First([](const nlohmann::json& s) { return Freed(s) >= 2; });
    ASSERT_GT(second, freed + 2) << "the two caged birds stand five balloons apart";
    for (const auto& [time, state] : play.states) {
        if (time < freed) {
            EXPECT_EQ(Gold(state), 0) << time;
        }
    }
    ASSERT_TRUE(HasHud(play.At(freed)));
    // The coin flies to the counter first, then the floating text pays half a second later.
    const double paid = play.First([](const nlohmann::json& s) { return Gold(s) >= 1; });
    ASSERT_GT(paid, 0) << "no gold reached the run";
    EXPECT_GE(paid - freed, 0.5);
    EXPECT_LE(paid - freed, 2.0);
    for (const auto& [time, state] : play.states) {
        if (time >= paid && time < second) {
            EXPECT_EQ(Gold(state), 1) << time;  // one coin, one gold
        }
    }
}

// A short course: two balloons, then the finish; the stacked birds are cashed in there.
struct FinishRun {
    Play play;
    double pass = -1;  // the first dump in the state Pass
};

FinishRun Finish(const std::string& name, int birds, const char* answer) {
    const std::string table = Table({kHigh, kNothing, kNothing, kNothing, kNothing}, Five(kNothing), Five(kNothing));
    std::vector<Command> commands;
    Tap(commands, 1, "startClick");
    for (int i = 0; i < birds; ++i) Tap(commands, 2 + 3.5 * i, "callButton");
    // the finish offer comes up at the finish; the answer starts the collection
    for (double t = 12; t < 22; t += 0.5) Tap(commands, t, answer);
    FinishRun run;
    run.play = PlayCourse(name, table, commands, Every(10, 30, 0.05));
    run.pass = run.play.First([](const nlohmann::json& s) { return s["state"] == "Pass"; });
    return run;
}

// Checks the count on the counter and the payout after it.
void ExpectACollection(const Play& play, double pass, int birds, int paid) {
    std::vector<std::string> counts;
    double lastCount = -1;
    double hidden = -1;
    for (const auto& [time, state] : play.states) {
        if (time < pass) continue;
        const auto& shown = state["hud"]["addGold"];
        if (shown.is_string()) {
            if (counts.empty() || counts.back() != shown.get<std::string>()) counts.push_back(shown);
            lastCount = time;
        } else if (lastCount > 0 && hidden < 0) {
            hidden = time;
        }
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= birds; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(counts, expected);
    ASSERT_GT(hidden, 0) << "the counter never went";
    // The payout one second after the last coin arrived, its gold half a second after that.
    const double lastCoin = play.First([&](const nlohmann::json& s) {
        return s["hud"]["addGold"].is_string() && s["hud"]["addGold"] == std::to_string(birds);
    });
    EXPECT_NEAR(hidden - lastCoin, 1.0, 0.1);
    EXPECT_EQ(Gold(play.At(hidden)), 0);
    const double goldAt = play.First([](const nlohmann::json& s) { return Gold(s) > 0; });
    ASSERT_GT(goldAt, 0);
    EXPECT_NEAR(goldAt - hidden, 0.5, 0.1);
    EXPECT_EQ(Gold(play.states.rbegin()->second), paid);
}

TEST(LevelPlay, AtTheFinishTheCounterCountsTheBirdsAndTwoFifthsRoundedUpArePaidASecondAfterTheLast) {
    const FinishRun run = Finish("finish", 3, "cancelButton");
    ASSERT_EQ(run.play.result.exitCode, 0) << run.play.result.err;
    ASSERT_GT(run.pass, 0) << "the run did not reach the finish";
    ASSERT_TRUE(HasHud(run.play.At(run.pass)));
    ExpectACollection(run.play, run.pass, 3, 2);
    EXPECT_EQ(run.play.At(run.pass + 5)["hud"]["x2"], false);
}

TEST(LevelPlay, TakingTheDoubleOfferDoublesTheFinishPayout) {
    const FinishRun run = Finish("finish-double", 3, "DoubleButton");
    ASSERT_EQ(run.play.result.exitCode, 0) << run.play.result.err;
    ASSERT_GT(run.pass, 0) << "the run did not reach the finish";
    ASSERT_TRUE(HasHud(run.play.At(run.pass)));
    ExpectACollection(run.play, run.pass, 3, 4);
}

// The payout lands about 1.4 s after the result panel appears (the coins' flight, the second before
// the payout, the floating text's half second). Whatever the player does once the panel is up, the
// finish is saved with its payout, once: continue at once, continue after the payout, or quitting
// (the end of a script stands for closing the window) on the panel or while the coins still fly.
TEST(LevelPlay, AFinishIsSavedWithItsPayoutOnceWhicheverWayThePlayerLeaves) {
    struct Case {
        const char* name;
        const char* answer;
        double continueFrom;  // taps on continue every 0.05 s from then on; < 0: none
        double quitAt;        // < 0: no quit of its own
        int paid;
        bool panelUp;   // the result panel is up just before a quit
    };
    const Case cases[] = {
        {"declined, continue at once", "cancelButton", 12, -1, 2, true},
        {"taken, continue at once", "DoubleButton", 12, -1, 4, true},
        {"declined, continue after the payout landed", "cancelButton", 19, -1, 2, true},
        {"declined, quit on the result panel", "cancelButton", -1, 16, 2, true},
        {"taken, quit while the coins fly", "DoubleButton", -1, 14.2, 4, false},
    };
    const std::string table = Table({kHigh, kNothing, kNothing, kNothing, kNothing}, Five(kNothing), Five(kNothing));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Command> commands;
        Tap(commands, 1, "startClick");
        for (int i = 0; i < 3; ++i) Tap(commands, 2 + 3.5 * i, "callButton");
        for (double t = 12; t < 16; t += 0.5) Tap(commands, t, c.answer);
        // the offer's video card, up from the answer on, is closed at once (its close control)
        if (std::string(c.answer) == "DoubleButton") commands.push_back({13.8, "tapxy 1830 90"});
        if (c.continueFrom > 0) {
            for (double t = c.continueFrom; t < c.continueFrom + 8; t += 0.05) Tap(commands, t, "continueButton");
        } else {
            commands.push_back({c.quitAt, "quit"});
        }
        const Play play = PlayCourse("finish-leave", table, commands, Every(10, 26, 0.05),
                                     nlohmann::json{{"$totalGold", 5}, {"$isNewer", 0}});
        ASSERT_EQ(play.result.exitCode, 0) << play.result.err;
        ASSERT_GT(play.First([](const nlohmann::json& s) { return s["state"] == "Pass"; }), 0)
            << "the run did not reach the finish";
        // the way out came where the case says: before the payout landed, except where it waited for it
        // (the dump before the last one of the finished run: the last may show the frame of leaving)
        const nlohmann::json* before = nullptr;
        const nlohmann::json* leaving = nullptr;
        for (const auto& [time, state] : play.states) {
            if (state["state"] != "Pass") continue;
            before = leaving;
            leaving = &state;
        }
        ASSERT_NE(before, nullptr);
        const nlohmann::json& last = *before;
        if (c.quitAt > 0) {
            EXPECT_EQ(last["panels"]["overPanel"], c.panelUp);
        }
        if (c.continueFrom < 19) {
            EXPECT_EQ(Gold(last), 0) << "the payout had not landed yet";
        } else {
            EXPECT_EQ(Gold(last), c.paid);
        }
        const nlohmann::json saved = scenario::ReadJson(play.dir / "data" / "prefs.json");
        EXPECT_EQ(saved["$totalGold"], 5 + c.paid) << saved.dump();
        EXPECT_EQ(saved["$curLevel"], 2) << saved.dump();
    }
}

// The skill: the bird is kept up until it is over a row of low balloons, drops its three birds onto
// them, and then charges the skill with seven more drops of a called bird; ten drops make it usable.
std::vector<Command> ChargeTheSkill() {
    std::vector<Command> commands;
    Tap(commands, 1, "startClick");
    for (double t : {2.0, 5.0, 8.0, 11.0}) Tap(commands, t, "callButton");
    for (double t : {12.0, 12.1, 12.2, 12.3}) Tap(commands, t, "uncallButton");
    for (int i = 0; i < 6; ++i) {
        Tap(commands, 13 + 0.8 * i, "callButton");
        Tap(commands, 13.4 + 0.8 * i, "uncallButton");
    }
    return commands;
}
constexpr double kCharged = 17.9;  // after the tenth drop

const std::string& SkillCourse() {
    // two caged birds above the floor, out of the bird's reach
    static const std::string table = Table({kFloor, kFloor, kCage, kFloor, kFloor}, Five(kFloor), Five(kFloor));
    return table;
}

TEST(LevelPlay, TenDropsChargeTheSkillAndACastRunsTheCourseAtDoubleSpeedForTenSecondsFreeingWhatItsSparksHit) {
    std::vector<Command> commands = ChargeTheSkill();
    constexpr double kCast = 18.5;
    Tap(commands, kCast, "castButton");
    const Play play = PlayCourse("cast", SkillCourse(), commands, Every(11, 31, 0.1));
    ASSERT_EQ(play.result.exitCode, 0) << play.result.err;

    // nine drops leave it short, the tenth makes it usable
    const double usable = play.First([](const nlohmann::json& s) { return s["skill"]["usable"] == true; });
    ASSERT_GT(usable, 0) << "the skill never became usable";
    EXPECT_LE(usable, kCharged + 0.2);
    for (const auto& [time, state] : play.states) {
        if (time < usable) {
            EXPECT_FALSE(state["skill"]["usable"].get<bool>()) << time;
        }
    }
    EXPECT_NEAR(play.At(usable)["skill"]["fill"].get<double>(), 1.0, 1e-6);
    EXPECT_EQ(play.At(usable)["state"], "Playing");
    EXPECT_EQ(Freed(play.At(kCast - 0.1)), 0);

    const nlohmann::json& cast = play.At(kCast + 0.2);
    EXPECT_TRUE(Running(cast));
    EXPECT_EQ(Speed(cast), 2.0);
    EXPECT_FALSE(cast["skill"]["usable"].get<bool>());  // emptied by the cast
    EXPECT_EQ(cast["skill"]["fill"], 0.0);
    const nlohmann::json& middle = play.At(kCast + 5);
    EXPECT_TRUE(Running(middle));
    EXPECT_EQ(Speed(middle), 2.0);
    // the camera, and the bird with it, covers two units a second
    EXPECT_NEAR(middle["camera"]["x"].get<double>() - cast["camera"]["x"].get<double>(), 2 * 4.8, 0.1);
    EXPECT_NEAR(middle["mainBird"]["x"].get<double>() - cast["mainBird"]["x"].get<double>(), 2 * 4.8, 0.1);
    EXPECT_EQ(middle["state"], "Playing");

    const nlohmann::json& before = play.At(kCast + 9.8);
    EXPECT_TRUE(Running(before));
    const nlohmann::json& after = play.At(kCast + 10.3);
    EXPECT_FALSE(Running(after));
    EXPECT_EQ(Speed(after), 1.0);
    EXPECT_EQ(after["state"], "Playing");

    // The bird stood on the floor all the while, far below the caged birds: its sparks freed them.
    EXPECT_GE(Freed(after), 1);
    EXPECT_EQ(Gold(play.At(kCast + 12)), Freed(after));
}

TEST(LevelPlay, ACastEndsAtTheFirstFinishMarker) {
    std::vector<Command> commands = ChargeTheSkill();
    constexpr double kCast = 27.5;  // close enough to the finish to reach it within the ten seconds
    Tap(commands, kCast, "castButton");
    const Play play = PlayCourse("cast-finish", SkillCourse(), commands, Every(20, 38.5, 0.1));
    ASSERT_EQ(play.result.exitCode, 0) << play.result.err;
    ASSERT_TRUE(Running(play.At(kCast + 0.2)));
    const double pass = play.First([](const nlohmann::json& s) { return s["state"] == "Pass"; });
    ASSERT_GT(pass, 0) << "the run did not reach the finish";
    ASSERT_LT(pass, kCast + 10) << "the finish came after the skill's ten seconds";
    // "Pass1" stands before the finish: the skill was over, and the speed back to 1, before the bird
    // got there.
    double stopped = -1;
    for (const auto& [time, state] : play.states) {
        if (time > kCast + 0.3 && !Running(state)) {
            stopped = time;
            break;
        }
    }
    ASSERT_GT(stopped, 0);
    EXPECT_LT(stopped, pass);
    EXPECT_EQ(Speed(play.At(stopped)), 1.0);
    EXPECT_EQ(play.At(stopped)["state"], "Playing");
    for (const auto& [time, state] : play.states) {
        if (time >= stopped) {
            EXPECT_EQ(Speed(state), 1.0) << time;
        }
    }
}

TEST(LevelPlay, ACastEndsWhenTheBirdDies) {
    // the floor ends where the first head ends: the bird drops into the kill zone there
    const std::string table = Table({kFloor, kFloor, kCage, kFloor, kFloor}, Five(kHigh), Five(kHigh));
    std::vector<Command> commands = ChargeTheSkill();
    constexpr double kCast = 18.5;
    Tap(commands, kCast, "castButton");
    const Play play = PlayCourse("cast-death", table, commands, Every(17, 27, 0.1));
    ASSERT_EQ(play.result.exitCode, 0) << play.result.err;
    ASSERT_TRUE(Running(play.At(kCast + 0.2)));
    const double dead = play.First([](const nlohmann::json& s) { return s["state"] == "Over"; });
    ASSERT_GT(dead, 0) << "the bird did not die";
    ASSERT_LT(dead, kCast + 9.5);
    const nlohmann::json& over = play.At(dead);
    EXPECT_FALSE(Running(over));
    EXPECT_EQ(Speed(over), 1.0);
    EXPECT_TRUE(Running(play.At(dead - 0.1)));
}

}  // namespace
