// Rewards, ads and sound through the real binary: what the ads manager reports for each fill of
// the ad stand-ins, the double-gold offer with no ad to show and with both videos ready (one video,
// the gold doubled once whatever it does), and the title's sound switch for the music and the death cry.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using scenario::CountLines;
// The run's times count from the title's appearance, after the loading screen.
scenario::Result Play(const std::filesystem::path& workdir, const std::string& script,
                      std::vector<std::string> extra = {}) {
    return scenario::PlayFromTitle(workdir, script, std::move(extra));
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

// The canvas point of the ad card's close control.
constexpr const char* kCloseCard = "tapxy 1830 90";

// One flight to the finish of the empty course, then `button` of the double offer at 105 s and
// `more` (script lines) after it; dumps at the finish (104 s) and once everything has settled (140 s).
struct Outcome {
    std::filesystem::path dir;
    json atFinish, after;
    std::string err;
};
Outcome FinishAndAnswer(const std::string& name, const char* button, const std::vector<std::string>& flags,
                        const std::function<std::string(const std::filesystem::path&)>& more = {}) {
    const auto dir = Workdir(name);
    const auto overlay = EmptyCourse(dir);
    const std::string script = FlyToTheFinish() +
                               fmt::format("104 dump {0}/finish.json\n105 tap {1}\n{2}140 dump {0}/after.json\n",
                                           dir.string(), button, more ? more(dir) : "");
    std::vector<std::string> extra = flags;
    extra.insert(extra.end(), {"--assets", overlay.string(), "--seconds", "140.1"});
    const auto r = Play(dir, script, extra);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Outcome{dir, ReadJson(dir / "finish.json"), ReadJson(dir / "after.json"), r.err};
}

// The gold a finished run gained after the offer was answered.
int Payout(const Outcome& o) {
    return o.after["player"]["curGold"].get<int>() - o.atFinish["player"]["curGold"].get<int>();
}

TEST(Rewards, TheDoubleOfferWithNoAdReadyShowsAndRaisesNothingAndDoublesTheGoldOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        const char* startupError;  // what each of the start-up's two failed loads raised
    };
    const Case cases[] = {
        {"no fill", {"--ads-fill", "0"}, "OnAdsError:No fill"},
        {"loads fail", {"--ads-fail"}, "OnAdsError:Internal error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same run twice, the offer taken in one and declined in the other.
        const Outcome taken = FinishAndAnswer("rewards-double-taken", "DoubleButton", c.flags);
        const Outcome declined = FinishAndAnswer("rewards-double-declined", "cancelButton", c.flags);
        ASSERT_EQ(taken.atFinish["state"], "Pass") << taken.atFinish.dump();
        ASSERT_EQ(declined.atFinish["state"], "Pass") << declined.atFinish.dump();
        ASSERT_TRUE(taken.after.is_object() && declined.after.is_object());
        ASSERT_GT(taken.atFinish["calledBirds"].size(), 0u) << "the finish must have birds to collect";

        // Nothing to show: no card, and no event beyond the start-up's two failed loads.
        EXPECT_EQ(taken.after["ads"]["shown"], 0);
        EXPECT_EQ(taken.after["ads"]["events"], json({c.startupError, c.startupError}));
        EXPECT_EQ(CountLines(taken.err, "Ads_Err:"), 2) << taken.err;
        EXPECT_EQ(taken.after["calledBirds"].size(), 0u) << "the collection started at the press";
        EXPECT_EQ(declined.after["calledBirds"].size(), 0u);
        EXPECT_EQ(taken.after["hud"]["x2"], true);
        EXPECT_EQ(declined.after["hud"]["x2"], false);

        // The payout of the taken offer is twice the declined one's, not more.
        ASSERT_EQ(declined.atFinish["player"]["curGold"], taken.atFinish["player"]["curGold"])
            << "the two runs are the same up to the offer";
        const int plain = Payout(declined);
        ASSERT_GT(plain, 0) << "the collected birds pay gold";
        EXPECT_EQ(Payout(taken), 2 * plain);
    }
}

TEST(Rewards, WithBothVideosReadyTheDoubleOfferShowsTheServicesVideoAloneAndDoublesTheGoldOnce) {
    // One card: the service's video, which has one ready; the network's stays loaded for another
    // time. The card is watched to its end and closed at 112 s; a tap at 110 goes under it.
    const Outcome taken = FinishAndAnswer("rewards-both-ready", "DoubleButton", {}, [](const std::filesystem::path& dir) {
        return fmt::format("106 dump {0}/open.json\n110 tap continueButton\n112 {1}\n114 dump {0}/closed.json\n",
                           dir.string(), kCloseCard);
    });
    const auto& dir = taken.dir;
    const Outcome declined = FinishAndAnswer("rewards-both-ready-declined", "cancelButton", {});
    ASSERT_EQ(taken.atFinish["state"], "Pass") << taken.atFinish.dump();
    ASSERT_EQ(declined.atFinish["state"], "Pass") << declined.atFinish.dump();
    ASSERT_TRUE(taken.after.is_object() && declined.after.is_object());
    const json& before = taken.atFinish["ads"]["events"];
    EXPECT_EQ(before, json({"OnAdsLoaded:PlacementInterst", "OnAdsLoaded:PlacementVideo"}));
    EXPECT_EQ(taken.atFinish["ads"]["shown"], 0);

    // Events raised since the finish, in order.
    auto since = [&](const json& d) {
        const json& all = d["ads"]["events"];
        if (all.size() < before.size()) return all;  // fails the comparison that follows
        return json(std::vector<json>(all.begin() + static_cast<std::ptrdiff_t>(before.size()), all.end()));
    };
    const json open = ReadJson(dir / "open.json");
    ASSERT_TRUE(open.contains("ads")) << open.dump();
    EXPECT_EQ(open["ads"]["shown"], 1) << "the service's video only";
    EXPECT_EQ(since(open), json::array()) << "the network's video, which reports its start, never opened";

    // A tap on the result panel's continue under the card reaches the card, not the panel, and says so.
    EXPECT_EQ(CountLines(taken.err, "tap continueButton: the control is covered by the ad card"), 1) << taken.err;

    // The service's video, watched: its finish event, once, and one close was all it took.
    const json closed = ReadJson(dir / "closed.json");
    ASSERT_TRUE(closed.contains("ads")) << closed.dump();
    EXPECT_EQ(closed["state"], "Pass") << "continue under the card did nothing";
    EXPECT_EQ(closed["panels"]["overPanel"], true);
    EXPECT_EQ(CountLines(taken.err, "the ad was successfully shown"), 1) << taken.err;
    EXPECT_EQ(CountLines(taken.err, "激励式广告已被打开"), 0) << taken.err;
    EXPECT_EQ(since(closed), json({"OnAdsFinished"}));
    EXPECT_EQ(since(taken.after), json({"OnAdsFinished"}));
    EXPECT_EQ(CountLines(taken.err, "Ads_Err:"), 0) << taken.err;
    EXPECT_EQ(taken.after["ads"]["shown"], 1);

    // The reward came once, at the press: twice the declined payout, and no more for the video's end.
    ASSERT_EQ(declined.atFinish["player"]["curGold"], taken.atFinish["player"]["curGold"]);
    const int plain = Payout(declined);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(Payout(taken), 2 * plain);
    EXPECT_EQ(taken.after["hud"]["x2"], true);
}

// The death cries played on the effects channel so far (the game manager's "Dead1" to "Dead3").
int DeathCries(const json& dump) {
    const json& effects = dump["audio"]["effects"];
    int cries = 0;
    for (const char* cry : {"Dead1", "Dead2", "Dead3"}) {
        if (effects.contains(cry)) cries += effects[cry].get<int>();
    }
    return cries;
}

TEST(Rewards, TheSoundSwitchSetsTheMusicVolumeAndDecidesTheDeathCry) {
    struct Case {
        const char* name;
        bool soundAtStart;  // in the preferences before the run
        bool toggle;        // the title's sound switch is tapped before the start
    };
    const Case cases[] = {
        {"sound on", true, false},
        {"sound off", false, false},
        {"sound off, switched on in the title", false, true},
        {"sound on, switched off in the title", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool soundAtDeath = c.soundAtStart != c.toggle;
        const auto dir = Workdir("rewards-sound");
        WritePrefs(dir, {{"$enableSound", c.soundAtStart ? 1 : 0}});
        // no calls: the player's bird sinks into the kill zone after its stay
        std::string script = fmt::format("0.5 dump {0}/title.json\n", dir.string());
        if (c.toggle) script += fmt::format("0.6 tap soundToggle\n0.8 dump {0}/toggled.json\n", dir.string());
        script += fmt::format("1 tap startClick\n10 dump {0}/over.json\n", dir.string());
        const auto r = Play(dir, script, {"--seconds", "10.1"});
        ASSERT_EQ(r.exitCode, 0) << r.err;

        // The music plays from the start, silently when the sound is off.
        const json title = ReadJson(dir / "title.json");
        ASSERT_TRUE(title.contains("audio")) << title.dump();
        EXPECT_EQ(title["settings"]["enableSound"], c.soundAtStart);
        EXPECT_EQ(title["audio"]["musicVolume"], c.soundAtStart ? 1.0 : 0.0);
        EXPECT_TRUE(title["panels"]["startPanel"].get<bool>()) << title.dump();

        // The switch only moves the volume: the title stays up, no effect is played for it.
        if (c.toggle) {
            const json toggled = ReadJson(dir / "toggled.json");
            ASSERT_TRUE(toggled.contains("audio")) << toggled.dump();
            EXPECT_EQ(toggled["settings"]["enableSound"], soundAtDeath);
            EXPECT_EQ(toggled["audio"]["musicVolume"], soundAtDeath ? 1.0 : 0.0);
            EXPECT_EQ(toggled["state"], title["state"]);
            EXPECT_TRUE(toggled["panels"]["startPanel"].get<bool>());
            EXPECT_EQ(toggled["audio"]["effects"], title["audio"]["effects"]);
        }

        const json over = ReadJson(dir / "over.json");
        ASSERT_EQ(over["state"], "Over") << over.dump();
        EXPECT_EQ(over["audio"]["musicVolume"], soundAtDeath ? 1.0 : 0.0);
        EXPECT_EQ(DeathCries(over), soundAtDeath ? 1 : 0) << over["audio"].dump();
        EXPECT_FALSE(over["audio"]["effects"].contains("Dead")) << "the bird's own cry plays on its own source";
    }
}

TEST(Rewards, TheSoundSwitchedOffInTheTitleStaysOffAtTheNextStartUntilSwitchedOn) {
    const auto dir = Workdir("rewards-sound-restart");
    // First run: the sound on by default, switched off in the title.
    auto r = Play(dir, fmt::format("0.5 dump {0}/first.json\n0.6 tap soundToggle\n0.8 dump {0}/off.json\n",
                                   dir.string()),
                  {"--seconds", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json first = ReadJson(dir / "first.json");
    ASSERT_TRUE(first.contains("audio")) << first.dump();
    EXPECT_EQ(first["audio"]["musicVolume"], 1.0);
    EXPECT_EQ(ReadJson(dir / "off.json")["audio"]["musicVolume"], 0.0);

    // Second run, same data folder: the music starts silent; switching it on raises the volume.
    r = Play(dir, fmt::format("0.5 dump {0}/second.json\n0.6 tap soundToggle\n0.8 dump {0}/on.json\n"
                              "1 tap startClick\n10 dump {0}/over.json\n",
                              dir.string()),
             {"--seconds", "10.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json second = ReadJson(dir / "second.json");
    EXPECT_EQ(second["settings"]["enableSound"], false);
    EXPECT_EQ(second["audio"]["musicVolume"], 0.0);
    const json on = ReadJson(dir / "on.json");
    EXPECT_EQ(on["settings"]["enableSound"], true);
    EXPECT_EQ(on["audio"]["musicVolume"], 1.0);
    EXPECT_EQ(on["state"], second["state"]);
    const json over = ReadJson(dir / "over.json");
    ASSERT_EQ(over["state"], "Over") << over.dump();
    EXPECT_EQ(DeathCries(over), 1) << over["audio"].dump();
}

}  // namespace
