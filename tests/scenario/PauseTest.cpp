// Pausing a run through the real binary: the HUD's pause control and the back key stop the game
// clock (the camera, the player's bird and the called birds stand still) under the pause panel;
// resume lets it run on; the panel's sound switch is the title's; back to the title ends the run.
#include "Run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using nlohmann::json;
using scenario::ReadJson;
using scenario::Workdir;

double X(const json& o) { return o["x"].get<double>(); }
double Y(const json& o) { return o["y"].get<double>(); }

TEST(Pause, ThePauseControlStopsTheClockAndTheBirdsUntilResume) {
    const auto dir = Workdir("pause-control");
    scenario::Script s;
    s.At(1, "tap startClick").At(3, "tap callButton").At(3.2, "tap pauseButton");
    s.Dump(3.4, dir / "paused.json").Dump(5.4, dir / "still.json");
    s.At(5.5, "tap resumeButton").Dump(6.5, dir / "resumed.json");
    const auto r = scenario::PlayFromTitle(dir, s.Text(), {"--seconds", "7"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const json paused = ReadJson(dir / "paused.json");
    const json still = ReadJson(dir / "still.json");
    ASSERT_EQ(paused["state"], "Playing");
    EXPECT_EQ(paused["panels"]["pausePanel"], true);
    EXPECT_EQ(still["panels"]["pausePanel"], true);
    // Two seconds under the panel: nothing of the run has moved.
    EXPECT_DOUBLE_EQ(X(still["camera"]), X(paused["camera"]));
    EXPECT_DOUBLE_EQ(X(still["mainBird"]), X(paused["mainBird"]));
    EXPECT_DOUBLE_EQ(Y(still["mainBird"]), Y(paused["mainBird"]));
    ASSERT_EQ(still["calledBirds"].size() + still["flyingBirds"].get<size_t>(), 1u) << still.dump();
    EXPECT_EQ(still["hud"]["score"], paused["hud"]["score"]);

    const json resumed = ReadJson(dir / "resumed.json");
    EXPECT_EQ(resumed["panels"]["pausePanel"], false);
    EXPECT_GT(X(resumed["camera"]), X(still["camera"]) + 0.5);
}

TEST(Pause, BackDuringARunPausesBackAgainResumesAndTheTitleEndsTheRun) {
    const auto dir = Workdir("pause-back");
    scenario::Script s;
    s.At(1, "tap startClick").At(3, "key Escape").Dump(3.3, dir / "paused.json");
    s.At(3.5, "key Escape").Dump(4, dir / "resumed.json");
    s.At(4.2, "key Escape").At(4.5, "tap pauseSoundToggle").Dump(4.7, dir / "muted.json");
    s.At(5, "tap homeButton").Dump(5.3, dir / "leaving.json").Dump(7.5, dir / "title.json");
    const auto r = scenario::PlayFromTitle(dir, s.Text(), {"--seconds", "7.6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const json paused = ReadJson(dir / "paused.json");
    EXPECT_EQ(paused["panels"]["pausePanel"], true);
    EXPECT_TRUE(paused["msgBox"].is_null());  // back in a run never asks to quit
    const json resumed = ReadJson(dir / "resumed.json");
    EXPECT_EQ(resumed["panels"]["pausePanel"], false);
    EXPECT_EQ(resumed["state"], "Playing");

    const json muted = ReadJson(dir / "muted.json");
    EXPECT_EQ(muted["panels"]["pausePanel"], true);
    EXPECT_EQ(muted["settings"]["enableSound"], false);
    EXPECT_EQ(muted["audio"]["musicVolume"], 0.0);

    EXPECT_EQ(ReadJson(dir / "leaving.json")["scene"], 0);
    const json title = ReadJson(dir / "title.json");
    EXPECT_EQ(title["scene"], 1);
    EXPECT_EQ(title["panels"]["startPanel"], true);
    EXPECT_EQ(title["panels"]["pausePanel"], false);
    EXPECT_EQ(title["settings"]["enableSound"], false);
    EXPECT_TRUE(title["mainBird"].is_null());
}

}  // namespace
