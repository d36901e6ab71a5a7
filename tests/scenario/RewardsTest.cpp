// Rewards, ads and sound through the real binary: what the ads manager reports for each fill of
// the ad stand-ins, the double-gold offer with no ad to show, and the sound switch at start-up for
// the music and the death cry.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using scenario::CountLines;
// The run's times count from the title's appearance, after the loading screen.
scenario::Result Play(const std::filesystem::path& workdir, const std::string& script,
                      std::vector<std::string> extra = {}) {
    for (size_t i = 0; i + 1 < extra.size(); ++i) {
        if (extra[i] == "--seconds") extra[i + 1] = fmt::format("{}", std::stod(extra[i + 1]) + scenario::kLoadingHold);
    }
    return scenario::Play(workdir, scenario::ShiftScript(script, scenario::kLoadingHold), std::move(extra));
}
using scenario::ReadJson;
using scenario::Workdir;

// An overlay barrier table of empty segments only: nothing stands in the way to the finish.
std::filesystem::path EmptyCourse(const std::filesystem::path& dir) {
    const auto overlay = dir / "overlay";
    std::filesystem::create_directories(overlay / "Config");
    std::ofstream(overlay / "Config" / "Barrier.csv", std::ios::binary)
        << "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n"
           "100,0,0,0,0,0,10,0\n101,0,0,0,0,0,10,0\n"
           "200,0,0,0,0,0,10,0\n201,0,0,0,0,0,10,0\n"
           "300,0,0,0,0,0,10,0\n301,0,0,0,0,0,10,0\n";
    return overlay;
}

// The title's start, then a call every 2 s that keeps the player's bird up until the finish
// (reached at about 101 s on the empty course).
std::string FlyToTheFinish() {
    std::string script = "1 tap startClick\n";
    for (int t = 2; t <= 98; t += 2) script += fmt::format("{} tap callButton\n", t);
    return script;
}

// A preference file in the run's data folder before the run.
void WritePrefs(const std::filesystem::path& dir, const json& values) {
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json", std::ios::binary) << values.dump();
}

TEST(Rewards, TheAdsDumpReportsWhatTheManagersLoadsRaised) {
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        std::vector<std::string> events;
        const char* message;  // of each failed load, or nullptr
    };
    const Case cases[] = {
        {"every load fills", {}, {"OnAdsLoaded:PlacementInterst", "OnAdsLoaded:PlacementVideo"}, nullptr},
        {"no fill", {"--ads-fill", "0"}, {"OnAdsError:No fill", "OnAdsError:No fill"}, "No fill"},
        {"loads fail", {"--ads-fail"}, {"OnAdsError:Internal error", "OnAdsError:Internal error"}, "Internal error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = Workdir("rewards-loads");
        const auto r = Play(dir, fmt::format("3 dump {}/ads.json\n", dir.string()), [&] {
            auto flags = c.flags;
            flags.insert(flags.end(), {"--seconds", "3.1"});
            return flags;
        }());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json d = ReadJson(dir / "ads.json");
        ASSERT_TRUE(d.contains("ads")) << d.dump();
        EXPECT_EQ(d["ads"]["shown"], 0);
        EXPECT_EQ(d["ads"]["events"], json(c.events));
        EXPECT_EQ(CountLines(r.err, "Ads_Err:"), c.message ? 2 : 0) << r.err;
        if (c.message) {
            const std::string message = c.message;
            // the dispatcher's warning for each failed load, after the manager's own line
            EXPECT_EQ(CountLines(r.err, "[warning] Ads_Err:" + message), 2) << r.err;
            EXPECT_EQ(CountLines(r.err, "插页式广告加载失败: " + message), 1) << r.err;
            EXPECT_EQ(CountLines(r.err, "激励式广告加载失败:" + message), 1) << r.err;
        }
    }
}

TEST(Rewards, TheDoubleOfferWithNoAdReadyShowsAndRaisesNothingAndDoublesTheGoldOnce) {
    // The same run twice, the offer taken in one and declined in the other.
    struct Outcome {
        json atFinish, after;
        std::string err;
    };
    auto finish = [](const char* button) {
        const auto dir = Workdir(fmt::format("rewards-double-{}", button));
        const auto overlay = EmptyCourse(dir);
        const std::string script = FlyToTheFinish() + fmt::format("104 dump {0}/finish.json\n105 tap {1}\n"
                                                                  "140 dump {0}/after.json\n",
                                                                  dir.string(), button);
        const auto r = Play(dir, script, {"--ads-fill", "0", "--assets", overlay.string(), "--seconds", "140.1"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return Outcome{ReadJson(dir / "finish.json"), ReadJson(dir / "after.json"), r.err};
    };
    const Outcome taken = finish("DoubleButton");
    const Outcome declined = finish("cancelButton");
    ASSERT_EQ(taken.atFinish["state"], "Pass") << taken.atFinish.dump();
    ASSERT_EQ(declined.atFinish["state"], "Pass") << declined.atFinish.dump();

    // Nothing to show: no card, and no event beyond the start-up's two failed loads.
    EXPECT_EQ(taken.after["ads"]["shown"], 0);
    EXPECT_EQ(taken.after["ads"]["events"], taken.atFinish["ads"]["events"]);
    EXPECT_EQ(taken.after["ads"]["events"].size(), 2u);
    EXPECT_EQ(CountLines(taken.err, "Ads_Err:"), 2);
    EXPECT_EQ(taken.after["calledBirds"].size(), 0u) << "the collection started at the press";
    if (taken.after.contains("hud") && taken.after["hud"].is_object()) {
        EXPECT_EQ(taken.after["hud"]["x2"], true);
        EXPECT_EQ(declined.after["hud"]["x2"], false);
    }

    // The payout of the taken offer is twice the declined one's, not more.
    const int base = taken.atFinish["player"]["curGold"];
    ASSERT_EQ(declined.atFinish["player"]["curGold"], base) << "the two runs are the same up to the offer";
    const int doubled = taken.after["player"]["curGold"].get<int>() - base;
    const int plain = declined.after["player"]["curGold"].get<int>() - base;
    EXPECT_EQ(doubled, 2 * plain);
}

TEST(Rewards, WithSoundOffAtStartTheMusicPlaysSilentlyAndTheDeathMakesNoCry) {
    struct Case {
        const char* name;
        int enableSound;
    };
    const Case cases[] = {{"sound on", 1}, {"sound off", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = Workdir("rewards-sound");
        WritePrefs(dir, {{"$enableSound", c.enableSound}});
        // no calls: the player's bird sinks into the kill zone after its stay
        const auto r = Play(dir, fmt::format("0.5 dump {0}/title.json\n1 tap startClick\n10 dump {0}/over.json\n", dir.string()),
                            {"--seconds", "10.1"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json title = ReadJson(dir / "title.json");
        ASSERT_TRUE(title.contains("audio")) << title.dump();
        EXPECT_EQ(title["settings"]["enableSound"], c.enableSound == 1);
        EXPECT_EQ(title["audio"]["musicVolume"], c.enableSound == 1 ? 1.0 : 0.0);

        const json over = ReadJson(dir / "over.json");
        ASSERT_EQ(over["state"], "Over") << over.dump();
        EXPECT_EQ(over["audio"]["musicVolume"], title["audio"]["musicVolume"]);
        const json& effects = over["audio"]["effects"];
        int cries = 0;
        for (const char* cry : {"Dead1", "Dead2", "Dead3"}) {
            if (effects.contains(cry)) cries += effects[cry].get<int>();
        }
        EXPECT_EQ(cries, c.enableSound == 1 ? 1 : 0) << effects.dump();
        EXPECT_FALSE(effects.contains("Dead")) << "the bird's own cry plays on its own source";
    }
}

}  // namespace
