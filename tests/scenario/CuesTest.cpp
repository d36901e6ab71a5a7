// The rules that show themselves and the answers in sound, through the real binary: the warning in
// the last moments of a hold, the helpers that flee a storm cloud, the stack count that stands out
// while birds hang below the view, the level the title names, and the answer clips on the effects
// channel (audio.effects), all silent with the sound switched off.
#include "Run.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using scenario::Play;
using scenario::ReadJson;
using scenario::Workdir;

// How long before a hold ends its warning begins.
constexpr double kWarnTime = 0.75;
constexpr double kFrame = 1.0 / 60;

void WritePrefs(const std::filesystem::path& dir, const json& values) {
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json", std::ios::binary) << values.dump();
}

// A barrier table for a course of one row: `cloud` (height|type of its first cloud, or empty for none)
// in the first segment, nothing anywhere else.
std::filesystem::path CourseOverlay(const std::filesystem::path& dir, const std::string& cloud) {
    const std::filesystem::path overlay = dir / "overlay";
    std::filesystem::create_directories(overlay / "Config");
    const std::string nothing = "20|0;-20|0";
    const std::string row = fmt::format("{0},{0},{0},{0},{0}", nothing);
    std::ofstream out(overlay / "Config" / "Barrier.csv");
    out << "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n100,0,0,0,0,0,1,0\n";
    out << "101," << (cloud.empty() ? row : cloud + ";-20|0,0,0,0,0") << ",1,0\n";
    for (int id : {201, 301}) out << id << "," << row << ",1,0\n";
    return overlay;
}

int Plays(const json& dump, const char* clip) {
    const json& effects = dump["audio"]["effects"];
    return effects.contains(clip) ? effects[clip].get<int>() : 0;
}

// The guide skipped, a run started, and calls at the times given.
scenario::Script RunWithCalls(const std::vector<double>& calls) {
    scenario::Script s;
    s.At(2.2, "tap clickPlay").At(2.5, "tap startClick");
    for (double t : calls) s.At(t, "tap callButton");
    return s;
}

// The warning shows exactly in the last 0.75 s of each hold, with one "Sink" each time it begins; a
// call during it lifts the bird, ends it, and the next hold warns again.
TEST(Cues, TheLastMomentsOfAHoldWarnWithALookAndASound) {
    struct Case {
        const char* name;
        std::vector<double> calls;
        int warnings;  // holds warned of before the bird sinks
    };
    const Case cases[] = {
        {"left alone after the fly-in", {}, 1},
        {"a call in the middle of the warning", {5.6}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = Workdir("cues-sink");
        scenario::Script s = RunWithCalls(c.calls);
        s.Dumps(dir, 3.0 - 0.002, 10.0, kFrame);  // (a hair before each frame, so none is left out)
        const auto r = Play(dir, s.Text(), {"--seconds", "10.1"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto series = scenario::ReadSeries(dir);
        ASSERT_GT(series.size(), 300u);

        // Each frame: the warning shows exactly while the bird holds with 0.75 s or less to go,
        // which is the time to the frame it starts to sink.
        double fallAt = -1;
        for (const json& d : series) {
            if (d["mainBird"]["state"] == "Fall") {
                fallAt = d["time"].get<double>();
                break;
            }
        }
        ASSERT_GT(fallAt, 0) << "the bird sank within the run";
        double firstWarning = -1, lastWarning = -1;
        int sinksBefore = 0;
        bool warnedInAHold = false;  // the frame before
        for (const json& d : series) {
            const double t = d["time"].get<double>();
            if (t > fallAt + 0.5) break;
            const bool warns = d["mainBird"]["sinkCue"].get<bool>();
            const bool holds = d["mainBird"]["state"] == "Stay";
            // (a helper settling after the cue's tick starts a rise in that frame: the look goes
            // back to plain in the next)
            if (warns && !holds && !warnedInAHold) ADD_FAILURE() << "a warning outside a hold at " << t;
            warnedInAHold = warns && holds;
            if (!warns) continue;
            if (firstWarning < 0) firstWarning = t;
            lastWarning = t;
            sinksBefore = Plays(d, "Sink");
        }
        EXPECT_NEAR(fallAt - lastWarning, kFrame, 1e-3) << "it shows up to the sink";
        const json* sunk = nullptr;
        for (const json& d : series) {
            if (d["time"].get<double>() >= fallAt) {
                sunk = &d;
                break;
            }
        }
        ASSERT_NE(sunk, nullptr);
        EXPECT_EQ((*sunk)["mainBird"]["sinkCue"], false);
        EXPECT_EQ((*sunk)["mainBird"]["sinkCues"], c.warnings);
        EXPECT_EQ(Plays(*sunk, "Sink"), c.warnings) << (*sunk)["audio"].dump();
        EXPECT_EQ(sinksBefore, c.warnings);
        // The warning of the last hold lasts its 0.75 s.
        if (c.calls.empty()) {
            EXPECT_NEAR(fallAt - firstWarning, kWarnTime, 2 * kFrame);
        }
    }
}

// A helper touching a storm cloud takes the others away: they flee with the fright mark, one cry
// for all of them. The tall stack counted out loud while part of it hung below the view.
TEST(Cues, HelpersThatLeaveAfterACloudFleeVisiblyWithOneCry) {
    const auto dir = Workdir("cues-flee");
    const auto overlay = CourseOverlay(dir, "3|4");  // a storm cloud low on the first row
    scenario::Script s = RunWithCalls({3.5, 3.8, 4.1, 4.4, 6.5, 9});
    s.Dumps(dir, 10.0, 12.5, 0.05);
    s.At(11.8, "shot " + (dir / "flee.png").string());
    const auto r = Play(dir, s.Text(), {"--seconds", "12.6", "--assets", overlay.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = scenario::ReadSeries(dir);
    ASSERT_FALSE(series.empty());

    const json& before = series.front();
    ASSERT_EQ(before["state"], "Playing") << before.dump();
    ASSERT_EQ(before["calledBirds"].size(), 6u);
    EXPECT_EQ(before["fleeingBirds"], 0);
    EXPECT_EQ(Plays(before, "Flee"), 0);
    EXPECT_GT(before["hud"]["stackBelow"].get<int>(), 0) << "a tower of six reaches below the view";

    const json* after = nullptr;
    for (const json& d : series) {
        if (d["calledBirds"].size() < 6) {
            after = &d;
            break;
        }
    }
    ASSERT_NE(after, nullptr) << "a helper touched the cloud";
    const json& last = series.back();
    EXPECT_EQ(last["state"], "Playing") << "the player's bird flies on";
    EXPECT_EQ(last["calledBirds"].size(), 1u) << "only the top helper stays";
    EXPECT_EQ(last["fleeingBirds"], 4) << "the four under the top one flee (the fifth died on the cloud)";
    EXPECT_EQ(Plays(last, "Flee"), 1) << "one cry for all of them";
    EXPECT_EQ(last["hud"]["stack"], "x1");
    EXPECT_EQ(last["hud"]["stackBelow"], 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "flee.png"));
}

// The pixels of a shot in a box (x0, y0, x1, y1 of the 1920 × 1080 canvas), as packed RGB; empty
// when the shot cannot be read.
std::vector<Uint32> ShotBox(const std::filesystem::path& shot, int x0, int y0, int x1, int y1) {
    std::vector<Uint32> out;
    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    if (!loaded) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return out;
    SDL_LockSurface(s);
    for (int y = y0; y < y1 && y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = x0; x < x1 && x < s->w; ++x) {
            const Uint8* p = row + 4 * x;
            out.push_back(Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | p[2]);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return out;
}

// The HUD lies over the world: a storm cloud high on the first row passes right behind the level bar
// and its plates as the camera rides at the top of its band, and they look exactly as they do over
// open sky.
TEST(Cues, TheHudDrawsOverTheCloudsBehindIt) {
    const auto dir = Workdir("cues-hud-over");
    std::vector<std::vector<Uint32>> boxes[2];
    // the same course twice (so the bar shows the same progress), its clouds far below the view in
    // the one and at the height of the bar in the other
    const char* courses[] = {"-20|4", "10|4"};
    for (int k = 0; k < 2; ++k) {
        const auto overlay = CourseOverlay(dir / std::to_string(k), courses[k]);
        scenario::Script s = RunWithCalls({3.5, 3.8, 4.1, 4.4, 6.5, 9});
        s.At(9.5, "shot " + (dir / fmt::format("hud{}.png", k)).string());
        s.Dump(9.5, dir / fmt::format("hud{}.json", k));
        const auto r = Play(dir, s.Text(), {"--seconds", "9.6", "--assets", overlay.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json d = ReadJson(dir / fmt::format("hud{}.json", k));
        ASSERT_NEAR(d["camera"]["y"].get<double>(), 5.5, 0.01) << "the camera rides at the top of its band";
        const auto shot = dir / fmt::format("hud{}.png", k);
        // the unfilled track of the level bar, and the middles of its two plates
        boxes[k].push_back(ShotBox(shot, 1000, 60, 1220, 80));
        boxes[k].push_back(ShotBox(shot, 600, 55, 640, 95));
        boxes[k].push_back(ShotBox(shot, 1280, 55, 1320, 95));
    }
    for (size_t b = 0; b < boxes[0].size(); ++b) {
        SCOPED_TRACE(b);
        ASSERT_FALSE(boxes[0][b].empty()) << "the shots were read";
        EXPECT_TRUE(boxes[0][b] == boxes[1][b]) << "the cloud shows through the HUD";
    }
    // and the cloud is really there, just under the bar
    EXPECT_FALSE(ShotBox(dir / "hud0.png", 900, 100, 1100, 140) == ShotBox(dir / "hud1.png", 900, 100, 1100, 140));
}

// The title names the level Play starts.
TEST(Cues, TheTitleNamesTheLevelPlayStarts) {
    for (int level : {1, 3, 47}) {
        SCOPED_TRACE(level);
        const auto dir = Workdir("cues-title-level");
        WritePrefs(dir, {{"$curLevel", level}, {"$isNewer", 0}});
        const auto r = Play(dir, "2.2 dump " + (dir / "title.json").string() + "\n", {"--seconds", "2.3"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json title = ReadJson(dir / "title.json");
        ASSERT_TRUE(title["title"].is_object()) << title.dump();
        EXPECT_EQ(title["title"]["level"], fmt::format("Level {}", level));
    }
}

// Every answer through the audio manager, counted on the effects channel: a click for each button,
// gold landing, a freed cage, the finish and a new best; none of them with the sound switched off.
TEST(Answers, EachAnswerSoundsForItsMomentAndNoneWithTheSoundOff) {
    struct Case {
        const char* name;
        bool sound;
    };
    for (const Case& c : {Case{"sound on", true}, Case{"sound off", false}}) {
        SCOPED_TRACE(c.name);
        {
            // a course with no cloud and a few cages: a bird falling through a cage frees it
            const auto dir = Workdir("answers-cage");
            WritePrefs(dir, {{"$enableSound", c.sound ? 1 : 0}});
            const auto overlay = CourseOverlay(dir, "8|1");
            scenario::Script s = RunWithCalls({3.5, 3.8, 4.1, 4.4, 6.5, 9});
            s.Dump(15.0, dir / "fell.json");
            const auto r = Play(dir, s.Text(), {"--seconds", "15.1", "--assets", overlay.string()});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const json fell = ReadJson(dir / "fell.json");
            ASSERT_GE(fell["course"]["freedBirds"].get<int>(), 1) << fell["course"].dump();
            EXPECT_EQ(Plays(fell, "Free"), c.sound ? 1 : 0) << fell["audio"].dump();
            EXPECT_EQ(Plays(fell, "Coin"), c.sound ? 1 : 0) << "its coin landed in the counter";
            // the guide's skip and Play; the call buttons answer with their own sound
            EXPECT_EQ(Plays(fell, "Click"), c.sound ? 2 : 0);
            EXPECT_EQ(Plays(fell, "Fly1"), c.sound ? 6 : 0);
        }
        {
            // an empty course to the finish: the finish, its coins, the payout and the new best
            const auto dir = Workdir("answers-finish");
            WritePrefs(dir, {{"$enableSound", c.sound ? 1 : 0}, {"$isNewer", 0}});
            const auto overlay = CourseOverlay(dir, "");
            scenario::Script s = RunWithCalls({3.5, 3.8, 4.1, 6.5, 9.5});
            s.Dump(13.0, dir / "finish.json").At(13.6, "tap cancelButton").Dump(18.5, dir / "result.json");
            const auto r = Play(dir, s.Text(), {"--seconds", "18.6", "--assets", overlay.string()});
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const json finish = ReadJson(dir / "finish.json");
            ASSERT_EQ(finish["state"], "Pass") << finish.dump();
            EXPECT_EQ(Plays(finish, "Finish"), c.sound ? 1 : 0) << finish["audio"].dump();
            const json result = ReadJson(dir / "result.json");
            ASSERT_TRUE(result["result"].is_object()) << result.dump();
            EXPECT_EQ(Plays(result, "Finish"), c.sound ? 1 : 0);
            EXPECT_EQ(Plays(result, "Best"), c.sound ? 1 : 0) << "the first finish is a new best";
            // every finish coin lands in the counter, then the payout's
            const int coins = std::stoi(finish["hud"]["stack"].get<std::string>().substr(1));
            ASSERT_GT(coins, 0);
            EXPECT_EQ(Plays(result, "Coin"), c.sound ? coins : 0) << result["audio"].dump();
            EXPECT_EQ(Plays(result, "Click"), c.sound ? 2 : 0) << "Play and Collect";
        }
    }
}

}  // namespace
