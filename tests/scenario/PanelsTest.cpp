// The panels through the real binary: the loading screen before the game, the title with the
// first-run guide over it, starting a run, the result panel after a death, the double-gold offer
// and the next level after a finish, the shop and its toast, buying and choosing skins, the quit
// question, the back key, the title's switches, the skill charge on the HUD and the debug panel.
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
using scenario::Play;
using scenario::ReadJson;
using scenario::Workdir;

// The loading screen looks at the load at once and again after 1.5 s of real time, when the game
// scene comes in: by 2 s the title is up.
constexpr double kTitleUp = 2.0;

std::string At(double t, const std::string& command) { return fmt::format("{:.2f} {}\n", t, command); }
std::string DumpAt(double t, const std::filesystem::path& file) { return At(t, "dump " + file.string()); }

// Every case below reads the game scene's panels from its dump: a dump without them (no "toast"
// section, or not the game scene) fails the case, saying so.
#define ASSERT_PANELS(state)                                                                           \
    ASSERT_TRUE((state).is_object() && (state).contains("toast") && (state).value("scene", -1) == 1)         \
        << "the dump holds no panels of the game scene: " << (state).dump().substr(0, 400)

TEST(Panels, TheLoadingScreenComesFirstWithEveryPanelHidden) {
    const auto dir = Workdir("panels-loading");
    const auto r = Play(dir, DumpAt(0.5, dir / "loading.json") + DumpAt(kTitleUp, dir / "title.json"),
                        {"--seconds", "2.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json title = ReadJson(dir / "title.json");
    ASSERT_PANELS(title);
    const json loading = ReadJson(dir / "loading.json");
    EXPECT_EQ(loading["scene"], 0);
    for (const auto& [name, shown] : loading["panels"].items()) EXPECT_EQ(shown, false) << name;
    EXPECT_EQ(title["panels"]["startPanel"], true);
}

// Every frame is dumped after it is drawn: from the first frame of the game scene on, its objects
// have started (the manager's state is set, the title alone is up, never with the HUD).
TEST(Panels, TheFirstFrameOfTheGameSceneIsDrawnStartedWithTheTitleAlone) {
    const auto dir = Workdir("panels-first-frame");
    scenario::Script s;
    // (a hair before each frame's time, so that no frame is left out)
    s.Dumps(dir, 1.0 - 0.002, 2.2, 1.0 / 60);
    const auto r = Play(dir, s.Text(), {"--seconds", "2.3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = scenario::ReadSeries(dir);
    int gameFrames = 0;
    for (const json& d : series) {
        if (d["scene"] != 1) continue;
        ASSERT_PANELS(d);
        ++gameFrames;
        EXPECT_EQ(d["state"], "NewerGuide") << d["time"];
        EXPECT_EQ(d["panels"]["startPanel"], true) << d["time"];
        EXPECT_EQ(d["panels"]["hudPanel"], false) << d["time"];
    }
    EXPECT_GT(gameFrames, 10) << "the game scene came up within the dumps";
}

TEST(Panels, AFirstStartShowsTheGuideOverTheTitleAndClosingItClearsTheFlagForGood) {
    const auto dir = Workdir("panels-guide");
    const auto first = Play(dir,
                            DumpAt(kTitleUp, dir / "first.json") + At(kTitleUp + 0.5, "tap clickPlay") +
                                DumpAt(kTitleUp + 1, dir / "closed.json"),
                            {"--seconds", "3.2"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const json d = ReadJson(dir / "first.json");
    ASSERT_PANELS(d);
    EXPECT_EQ(d["state"], "NewerGuide");
    EXPECT_EQ(d["panels"]["startPanel"], true);
    EXPECT_EQ(d["panels"]["newPlayerPanel"], true);
    EXPECT_EQ(d["player"]["isNewer"], true);

    const json closed = ReadJson(dir / "closed.json");
    EXPECT_EQ(closed["panels"]["newPlayerPanel"], false);
    EXPECT_EQ(closed["panels"]["startPanel"], true);
    EXPECT_EQ(closed["state"], "NewerGuide");
    EXPECT_EQ(closed["player"]["isNewer"], false);

    // The next start of the game shows the title alone.
    const auto again = Play(dir, DumpAt(kTitleUp, dir / "again.json"), {"--seconds", "2.1"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const json later = ReadJson(dir / "again.json");
    EXPECT_EQ(later["panels"]["newPlayerPanel"], false);
    EXPECT_EQ(later["panels"]["startPanel"], true);
    EXPECT_EQ(later["player"]["isNewer"], false);
}

TEST(Panels, BackOnTheGuideClosesTheGuideAndAsksNothing) {
    const auto dir = Workdir("panels-guide-back");
    const auto r = Play(dir, At(kTitleUp, "key Escape") + DumpAt(kTitleUp + 0.3, dir / "back.json"),
                        {"--seconds", "2.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json back = ReadJson(dir / "back.json");
    ASSERT_PANELS(back);
    EXPECT_EQ(back["panels"]["newPlayerPanel"], false);
    EXPECT_EQ(back["panels"]["startPanel"], true);
    EXPECT_TRUE(back["msgBox"].is_null()) << back["msgBox"];
    EXPECT_EQ(back["player"]["isNewer"], false);
}

TEST(Panels, StartHidesTheTitleAtOnceAndTheHudComesWithPlay) {
    const auto dir = Workdir("panels-start");
    const auto r = Play(dir,
                        At(kTitleUp, "tap clickPlay") + At(kTitleUp + 0.5, "tap startClick") +
                            DumpAt(kTitleUp + 0.6, dir / "start.json") + DumpAt(kTitleUp + 3, dir / "play.json"),
                        {"--seconds", "5.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json start = ReadJson(dir / "start.json");
    ASSERT_PANELS(start);
    EXPECT_EQ(start["state"], "Start");
    for (const auto& [name, shown] : start["panels"].items()) EXPECT_EQ(shown, false) << name;

    const json play = ReadJson(dir / "play.json");
    EXPECT_EQ(play["state"], "Playing");
    EXPECT_EQ(play["panels"]["hudPanel"], true);
    EXPECT_EQ(play["panels"]["startPanel"], false);
    EXPECT_EQ(play["hud"]["prevLevel"], "1");
    EXPECT_EQ(play["hud"]["nextLevel"], "2");
    EXPECT_EQ(play["hud"]["gold"], "0");
    EXPECT_EQ(play["hud"]["score"], std::to_string(play["player"]["curScores"].get<int>()));
    EXPECT_TRUE(play["hud"]["addGold"].is_null());
}

TEST(Panels, TheShopListsTheSkinsAndTooLittleGoldToastsUntilTheNextTouch) {
    const auto dir = Workdir("panels-shop");
    const auto r = Play(dir,
                        At(kTitleUp, "tap clickPlay") + At(kTitleUp + 0.3, "tap shopButton") +
                            DumpAt(kTitleUp + 0.6, dir / "shop.json") + At(kTitleUp + 1, "tap 3") +
                            DumpAt(kTitleUp + 1.5, dir / "toast.json") + At(kTitleUp + 2, "tapxy 960 1050") +
                            DumpAt(kTitleUp + 2.5, dir / "after.json"),
                        {"--seconds", "4.6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json shop = ReadJson(dir / "shop.json");
    ASSERT_PANELS(shop);
    EXPECT_EQ(shop["panels"]["shopPanel"], true);
    ASSERT_EQ(shop["shop"].size(), 8u) << shop["shop"].dump();
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(shop["shop"][i]["ID"], std::to_string(i + 1));
    EXPECT_EQ(shop["shop"][0]["badge"], "have");
    EXPECT_EQ(shop["shop"][2]["Type"], "Gold");
    EXPECT_EQ(shop["shop"][2]["badge"], "gold");

    const json toast = ReadJson(dir / "toast.json");
    EXPECT_EQ(toast["toast"], "Not Enough Gold !");
    EXPECT_EQ(toast["panels"]["shopPanel"], true);
    EXPECT_EQ(toast["player"]["curUseBird"], 1);
    EXPECT_EQ(toast["player"]["totalGold"], 0);
    EXPECT_EQ(scenario::CountLines(r.err, "tap 3:"), 0) << r.err;

    const json after = ReadJson(dir / "after.json");
    EXPECT_TRUE(after["toast"].is_null());
}

TEST(Panels, QuitAsksFirstAndYesEndsTheGame) {
    const auto dir = Workdir("panels-quit");
    const auto r = Play(dir,
                        At(kTitleUp, "tap quitButton") + DumpAt(kTitleUp + 0.3, dir / "ask.json") +
                            At(kTitleUp + 0.5, "tap noButton") + DumpAt(kTitleUp + 0.8, dir / "no.json") +
                            // the first-run guide is up: back closes it first, then asks
                            At(kTitleUp + 0.9, "tap clickPlay") + At(kTitleUp + 1, "key Escape") +
                            DumpAt(kTitleUp + 1.3, dir / "back.json") +
                            At(kTitleUp + 1.5, "tap yesButton") + DumpAt(kTitleUp + 3, dir / "never.json"),
                        {"--seconds", "6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json ask = ReadJson(dir / "ask.json");
    ASSERT_PANELS(ask);
    EXPECT_EQ(ask["msgBox"], "Are you sure to quit this AWESOME game?");
    const json no = ReadJson(dir / "no.json");
    EXPECT_TRUE(no["msgBox"].is_null());
    EXPECT_EQ(no["panels"]["startPanel"], true);
    // Back on the title asks the same question.
    EXPECT_EQ(ReadJson(dir / "back.json")["msgBox"], "Are you sure to quit this AWESOME game?");
    EXPECT_FALSE(std::filesystem::exists(dir / "never.json"));
}

TEST(Panels, TheDebugPanelPlaysATypedLevelAndIsThereOnlyWithTheFlag) {
    const auto dir = Workdir("panels-debug");
    const std::string script = At(kTitleUp, "tap clickPlay") + At(kTitleUp + 0.3, "type levelInput 7") +
                               At(kTitleUp + 0.5, "tap SaveStart") + DumpAt(kTitleUp + 0.6, dir / "loading.json") +
                               DumpAt(kTitleUp + 2.5, dir / "again.json");
    const auto r = Play(dir, script, {"--seconds", "5.1", "--debug"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json again = ReadJson(dir / "again.json");
    ASSERT_PANELS(again);
    EXPECT_EQ(ReadJson(dir / "loading.json")["scene"], 0);
    EXPECT_EQ(again["player"]["curLevel"], 7);
    EXPECT_EQ(again["hud"]["prevLevel"], nullptr);  // the HUD waits for play

    const auto plain = Workdir("panels-nodebug");
    const auto p = Play(plain, At(kTitleUp, "tap SaveStart"), {"--seconds", "2.1"});
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(scenario::CountLines(p.err, "tap SaveStart: there is no control of that name"), 1) << p.err;
}

// ---- runs that count their times from the title's appearance

using scenario::PlayFromTitle;


using scenario::ReadSeries;
using scenario::Script;

// Seconds since the title appeared.
double SinceTitle(const json& d) { return d["time"].get<double>() - scenario::kLoadingHold; }

// The first dump of `series` in `state`; nullptr when there is none.
const json* FirstIn(const std::vector<json>& series, const char* state) {
    for (const json& d : series) {
        if (d["state"] == state) return &d;
    }
    return nullptr;
}

// The last dump of `series` no later than `t` seconds since the title.
const json& LastBy(const std::vector<json>& series, double t) {
    const json* last = &series.front();
    for (const json& d : series) {
        if (SinceTitle(d) <= t + 1e-6) last = &d;
    }
    return *last;
}

// The preference file of the run's data folder, written before the run.
void WritePrefs(const std::filesystem::path& dir, const json& values) {
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json", std::ios::binary) << values.dump();
}
json ReadPrefs(const std::filesystem::path& dir) { return ReadJson(dir / "data" / "prefs.json"); }

// A returning player: no guide over the title.
const json kReturning = {{"$isNewer", 0}};

// An overlay of the game's resources under dir/overlay: `file` (e.g. "Config/config.csv") with `text`.
std::filesystem::path Overlay(const std::filesystem::path& dir, const std::string& file, const std::string& text) {
    const auto overlay = dir / "overlay";
    std::filesystem::create_directories((overlay / file).parent_path());
    std::ofstream(overlay / file, std::ios::binary) << text;
    return overlay;
}

// A barrier table whose segments place nothing: the finish stands at the course's start and is
// reached some 10 s after the title when a few calls keep the player's bird up.
std::filesystem::path EmptyCourse(const std::filesystem::path& dir) {
    const std::string nothing = "20|0;-20|0";
    const std::string row = fmt::format("{0},{0},{0},{0},{0},1,0\n", nothing);
    return Overlay(dir, "Config/Barrier.csv",
                   "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n100,0,0,0,0,0,1,0\n101," + row +
                       "201," + row + "301," + row);
}
// A barrier table of empty segments only, each with a caged bird at a height from 3 to 7.
std::filesystem::path CagedBirdsCourse(const std::filesystem::path& dir) {
    return Overlay(dir, "Config/Barrier.csv",
                   "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n100,0,0,0,0,0,1,0\n"
                   "101,0,0,0,0,0,1,0\n201,0,0,0,0,0,1,0\n301,0,0,0,0,0,1,0\n");
}

// The close control of the ad stand-ins' full-screen card, in its top right corner.
constexpr const char* kCloseAdCard = "tapxy 1830 90";

Script& FlyToTheFinish(Script& s) {
    s.At(1, "tap startClick");
    for (double t : {2.0, 2.3, 2.6, 5.0, 8.0}) s.At(t, "tap callButton");
    return s;
}

TEST(Panels, ADeathShowsTheResultTwoSecondsLaterAndContinueReplaysTheLevelWithoutTheRunsGold) {
    const auto dir = Workdir("panels-death");
    const auto overlay = CagedBirdsCourse(dir);
    Script s;
    // calls keep the player's bird up through the first caged birds; then it sinks into the kill zone
    s.At(1, "tap startClick");
    for (double t : {2.0, 2.3, 5.0, 8.0, 10.5}) s.At(t, "tap callButton");
    s.Dumps(dir, 14, 21, 0.05);
    s.At(21.5, "tap continueButton").Dump(21.8, dir / "loading.json").Dump(24, dir / "again.json");
    const auto r = PlayFromTitle(dir, s.Text(), {"--assets", overlay.string(), "--seconds", "24.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = ReadSeries(dir);
    ASSERT_PANELS(series.back());
    ASSERT_GT(series.back()["player"]["curGold"].get<int>(), 0) << "the run freed no caged bird";
    const json* over = FirstIn(series, "Over");
    ASSERT_NE(over, nullptr) << series.back().dump();
    const double t = SinceTitle(*over);
    // every panel goes at once, and the result panel comes 2 s later, with no HUD
    for (const auto& [name, shown] : (*over)["panels"].items()) EXPECT_EQ(shown, false) << name;
    const json& waiting = LastBy(series, t + 1.95);
    EXPECT_EQ(waiting["panels"]["overPanel"], false);
    const json& result = LastBy(series, t + 2.05);
    EXPECT_EQ(result["panels"]["overPanel"], true);
    EXPECT_EQ(result["panels"]["hudPanel"], false);
    EXPECT_EQ(result["state"], "Over");
    const json& before = series.back();
    EXPECT_EQ(before["panels"]["overPanel"], true);

    EXPECT_EQ(ReadJson(dir / "loading.json")["scene"], 0);
    const json again = ReadJson(dir / "again.json");
    EXPECT_EQ(again["scene"], 1);
    EXPECT_EQ(again["state"], "NewerGuide");
    EXPECT_EQ(again["panels"]["startPanel"], true);
    EXPECT_EQ(again["panels"]["overPanel"], false);
    EXPECT_EQ(again["player"]["curLevel"], before["player"]["curLevel"]);
    // the gold of the run is gone, nothing of it was saved
    EXPECT_EQ(again["player"]["curGold"], 0);
    EXPECT_EQ(again["player"]["totalGold"], 0);
    EXPECT_EQ(ReadPrefs(dir).value("$totalGold", 0), 0);
}

TEST(Panels, AFinishOffersDoubleGoldEitherAnswerCollectsAndContinueSavesTheNextLevel) {
    struct Outcome {
        json pass, answered, result, next;
        int savedLevel = 0, savedGold = 0;
    };
    // The ad stand-ins have videos ready: taking the offer opens two video cards (the ad service's
    // and the ad network's) over the screen, which the player watches and closes before continuing.
    auto finish = [](const std::string& answer, bool closeCards) {
        SCOPED_TRACE(answer);
        const auto dir = Workdir("panels-finish-" + answer);
        const auto overlay = EmptyCourse(dir);
        Script s;
        FlyToTheFinish(s).Dump(11.9, dir / "pass.json").At(12, "tap " + answer).Dump(12.05, dir / "answered.json");
        if (closeCards) s.At(17.5, kCloseAdCard).At(17.8, kCloseAdCard);
        s.Dump(19.5, dir / "result.json").At(20, "tap continueButton").Dump(20.3, dir / "loading.json");
        s.Dump(22.5, dir / "next.json");
        const auto r = PlayFromTitle(dir, s.Text(), {"--assets", overlay.string(), "--seconds", "22.6"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadJson(dir / "loading.json")["scene"], 0);
        const json prefs = ReadPrefs(dir);
        return Outcome{ReadJson(dir / "pass.json"), ReadJson(dir / "answered.json"), ReadJson(dir / "result.json"),
                       ReadJson(dir / "next.json"), prefs.value("$curLevel", 0), prefs.value("$totalGold", 0)};
    };
    const Outcome taken = finish("DoubleButton", true);
    const Outcome declined = finish("cancelButton", false);
    ASSERT_PANELS(taken.pass);
    for (const Outcome* o : {&taken, &declined}) {
        SCOPED_TRACE(o == &taken ? "taken" : "declined");
        ASSERT_EQ(o->pass["state"], "Pass") << o->pass.dump();
        EXPECT_EQ(o->pass["panels"]["hudPanel"], true);
        EXPECT_EQ(o->pass["panels"]["doublePanel"], true);
        EXPECT_EQ(o->pass["panels"]["overPanel"], false);
        // the answer hides the offer and the collection begins
        EXPECT_EQ(o->answered["panels"]["doublePanel"], false);
        EXPECT_EQ(o->answered["panels"]["overPanel"], false);
        EXPECT_LT(o->answered["calledBirds"].size(), o->pass["calledBirds"].size());
        // the result panel shows the level just finished; continue saves the next one
        EXPECT_EQ(o->result["panels"]["overPanel"], true);
        EXPECT_EQ(o->result["player"]["curLevel"], 1);
        const int gold = o->result["player"]["curGold"];
        EXPECT_GT(gold, 0);
        EXPECT_EQ(o->next["scene"], 1);
        EXPECT_EQ(o->next["state"], "NewerGuide");
        EXPECT_EQ(o->next["player"]["curLevel"], 2);
        EXPECT_EQ(o->next["player"]["totalGold"], gold);
        EXPECT_EQ(o->next["player"]["curGold"], 0);
        EXPECT_EQ(o->savedLevel, 2);
        EXPECT_EQ(o->savedGold, gold);
    }
    EXPECT_EQ(taken.result["player"]["curGold"].get<int>(), 2 * declined.result["player"]["curGold"].get<int>());
    // one video for the offer, never a second over it
    EXPECT_EQ(taken.answered["ads"]["shown"].get<int>() - taken.pass["ads"]["shown"].get<int>(), 1);
    EXPECT_EQ(declined.result["ads"]["shown"], declined.pass["ads"]["shown"]);
}

TEST(Panels, GoldBuysASkinWhenTheTotalReachesThePriceWithoutItsFraction) {
    struct Case {
        const char* price;
        bool bought;
        int goldAfter;
    };
    // 100 gold saved; the skin on sale is row 2
    const Case cases[] = {{"100", true, 0}, {"101", false, 100}, {"100.9", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        const auto dir = Workdir("panels-buy");
        WritePrefs(dir, {{"$isNewer", 0}, {"$totalGold", 100}});
        const auto overlay = Overlay(dir, "Config/config.csv",
                                     fmt::format("ID,Name,Type,Price\n1,Sparrow,Free,0\n2,Parrot,Gold,{}\n", c.price));
        Script s;
        s.At(0.3, "tap shopButton").Dump(0.6, dir / "offer.json").At(0.8, "tap 2").Dump(1, dir / "after.json");
        s.At(1.3, "tap shopButton").Dump(1.6, dir / "again.json");
        const auto r = PlayFromTitle(dir, s.Text(), {"--assets", overlay.string(), "--seconds", "1.7"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json offer = ReadJson(dir / "offer.json");
        ASSERT_PANELS(offer);
        ASSERT_EQ(offer["shop"].size(), 2u) << offer["shop"].dump();
        EXPECT_EQ(offer["shop"][1]["badge"], "gold");

        const json after = ReadJson(dir / "after.json");
        EXPECT_EQ(after["player"]["totalGold"], c.goldAfter);
        EXPECT_EQ(ReadPrefs(dir).value("$totalGold", -1), c.goldAfter);
        EXPECT_EQ(after["player"]["curUseBird"], c.bought ? 2 : 1);
        EXPECT_EQ(after["panels"]["shopPanel"], !c.bought);
        EXPECT_EQ(after["panels"]["startPanel"], true);
        EXPECT_EQ(after["toast"], c.bought ? json(nullptr) : json("Not Enough Gold !"));
        const auto& unlocked = after["player"]["unlocked"];
        EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), json("2")), c.bought ? 1 : 0) << unlocked.dump();

        const json again = ReadJson(dir / "again.json");
        EXPECT_EQ(again["panels"]["shopPanel"], true);
        EXPECT_EQ(again["shop"][1]["badge"], c.bought ? "have" : "gold");
    }
}

TEST(Panels, AVideoSkinIsUnlockedAtOnceAndAnOwnedSkinIsChosenAgainForNothing) {
    const auto dir = Workdir("panels-video");
    WritePrefs(dir, kReturning);
    Script s;
    // the shipped table: skin 4 is a video reward, skin 1 is free
    s.At(0.3, "tap shopButton").At(0.6, "tap 4").Dump(0.8, dir / "unlocked.json");
    s.At(1, "tap shopButton").Dump(1.3, dir / "owned.json").At(1.5, "tap 1").Dump(1.8, dir / "chosen.json");
    s.At(2, "tap shopButton").At(2.3, "tap 4").Dump(2.6, dir / "back.json");
    const auto r = PlayFromTitle(dir, s.Text(), {"--seconds", "2.7"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json unlocked = ReadJson(dir / "unlocked.json");
    ASSERT_PANELS(unlocked);
    EXPECT_EQ(unlocked["panels"]["shopPanel"], false);
    EXPECT_EQ(unlocked["player"]["curUseBird"], 4);
    EXPECT_EQ(unlocked["player"]["unlocked"], json::array({"4"}));
    EXPECT_EQ(unlocked["player"]["totalGold"], 0);

    const json owned = ReadJson(dir / "owned.json");
    ASSERT_GE(owned["shop"].size(), 4u);
    EXPECT_EQ(owned["shop"][3]["Type"], "Video");
    EXPECT_EQ(owned["shop"][3]["badge"], "have");

    const json chosen = ReadJson(dir / "chosen.json");
    EXPECT_EQ(chosen["panels"]["shopPanel"], false);
    EXPECT_EQ(chosen["player"]["curUseBird"], 1);
    // the owned video skin is chosen again without another video
    const json back = ReadJson(dir / "back.json");
    EXPECT_EQ(back["player"]["curUseBird"], 4);
    EXPECT_EQ(back["panels"]["shopPanel"], false);
    EXPECT_EQ(back["ads"]["shown"], unlocked["ads"]["shown"]);
    EXPECT_EQ(back["player"]["totalGold"], 0);
    EXPECT_EQ(ReadPrefs(dir).value("$curUseBird", 0), 4);
}

TEST(Panels, TheSoundAndVibrationSwitchesHoldAcrossARestart) {
    const auto dir = Workdir("panels-switches");
    WritePrefs(dir, kReturning);
    Script off;
    off.Dump(0.2, dir / "first.json").At(0.3, "tap soundToggle").At(0.5, "tap shakeToggle").Dump(0.7, dir / "off.json");
    const auto r1 = PlayFromTitle(dir, off.Text(), {"--seconds", "0.8"});
    ASSERT_EQ(r1.exitCode, 0) << r1.err;
    const json first = ReadJson(dir / "first.json");
    ASSERT_PANELS(first);
    EXPECT_EQ(first["settings"], (json{{"enableSound", true}, {"enableVibrate", true}}));
    const json switchedOff = ReadJson(dir / "off.json");
    EXPECT_EQ(switchedOff["settings"], (json{{"enableSound", false}, {"enableVibrate", false}}));
    EXPECT_EQ(switchedOff["audio"]["musicVolume"], 0.0);

    // The next start of the game on the same data: both off; a death vibrates no more; sound back on.
    Script again;
    again.Dump(0.2, dir / "restart.json").At(0.4, "tap soundToggle").Dump(0.6, dir / "on.json");
    again.At(1, "tap startClick").Dump(10, dir / "over.json");
    const auto r2 = PlayFromTitle(dir, again.Text(), {"--seconds", "10.1"});
    ASSERT_EQ(r2.exitCode, 0) << r2.err;
    const json restart = ReadJson(dir / "restart.json");
    EXPECT_EQ(restart["settings"], (json{{"enableSound", false}, {"enableVibrate", false}}));
    EXPECT_EQ(restart["audio"]["musicVolume"], 0.0);
    const json on = ReadJson(dir / "on.json");
    EXPECT_EQ(on["settings"], (json{{"enableSound", true}, {"enableVibrate", false}}));
    EXPECT_EQ(on["audio"]["musicVolume"], 1.0);
    const json over = ReadJson(dir / "over.json");
    ASSERT_EQ(over["state"], "Over") << over.dump();
    EXPECT_EQ(over["vibrations"], 0);
    const json prefs = ReadPrefs(dir);
    EXPECT_EQ(prefs.value("$enableSound", -1), 1);
    EXPECT_EQ(prefs.value("$enableVibrate", -1), 0);
}

TEST(Panels, TenDroppedBirdsChargeTheSkillAndCastingEmptiesIt) {
    const auto dir = Workdir("panels-skill");
    WritePrefs(dir, kReturning);
    Script s;
    s.At(1, "tap startClick");
    for (int i = 0; i < 10; ++i) s.At(2 + 0.05 * i, "tap callButton");
    s.Dump(3.4, dir / "drop0.json");
    for (int i = 1; i <= 10; ++i) {
        s.At(3.5 + 0.05 * (i - 1), "tap uncallButton").Dump(3.525 + 0.05 * (i - 1), dir / fmt::format("drop{}.json", i));
    }
    s.At(4.1, "tap castButton").Dump(4.2, dir / "cast.json");
    const auto r = PlayFromTitle(dir, s.Text(), {"--seconds", "4.3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json start = ReadJson(dir / "drop0.json");
    ASSERT_PANELS(start);
    ASSERT_EQ(start["calledBirds"].size(), 10u) << start.dump();
    for (int i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const json d = ReadJson(dir / fmt::format("drop{}.json", i));
        EXPECT_EQ(d["calledBirds"].size(), static_cast<size_t>(10 - i));
        EXPECT_NEAR(d["skill"]["fill"].get<double>(), 0.1 * i, 1e-4);
        EXPECT_EQ(d["skill"]["usable"], i == 10);
    }
    const json cast = ReadJson(dir / "cast.json");
    EXPECT_EQ(cast["skill"]["fill"], 0.0);
    EXPECT_EQ(cast["skill"]["usable"], false);
    EXPECT_EQ(cast["skill"]["running"], true);
}

}  // namespace
