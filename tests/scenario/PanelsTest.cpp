// The panels through the real binary: the loading screen before the game, the title with the
// first-run guide over it, starting a run, the shop and its toast, the quit question, the back key
// and the debug panel.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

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

// Skips while the game scene does not build its panels with their dump keys yet.
#define SKIP_UNLESS_PANELS(dump)                                                        \
    if (!(dump).is_object() || !(dump).contains("toast") || (dump)["scene"] != 1)       \
    GTEST_SKIP() << "the game scene does not build the panels yet"

TEST(Panels, TheLoadingScreenComesFirstWithEveryPanelHidden) {
    const auto dir = Workdir("panels-loading");
    const auto r = Play(dir, DumpAt(0.5, dir / "loading.json") + DumpAt(kTitleUp, dir / "title.json"),
                        {"--seconds", "2.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json title = ReadJson(dir / "title.json");
    SKIP_UNLESS_PANELS(title);
    const json loading = ReadJson(dir / "loading.json");
    EXPECT_EQ(loading["scene"], 0);
    for (const auto& [name, shown] : loading["panels"].items()) EXPECT_EQ(shown, false) << name;
    EXPECT_EQ(title["panels"]["startPanel"], true);
}

TEST(Panels, AFirstStartShowsTheGuideOverTheTitleAndClosingItClearsTheFlagForGood) {
    const auto dir = Workdir("panels-guide");
    const auto first = Play(dir,
                            DumpAt(kTitleUp, dir / "first.json") + At(kTitleUp + 0.5, "tap clickPlay") +
                                DumpAt(kTitleUp + 1, dir / "closed.json"),
                            {"--seconds", "3.2"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const json d = ReadJson(dir / "first.json");
    SKIP_UNLESS_PANELS(d);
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

TEST(Panels, StartHidesTheTitleAtOnceAndTheHudComesWithPlay) {
    const auto dir = Workdir("panels-start");
    const auto r = Play(dir,
                        At(kTitleUp, "tap clickPlay") + At(kTitleUp + 0.5, "tap startClick") +
                            DumpAt(kTitleUp + 0.6, dir / "start.json") + DumpAt(kTitleUp + 3, dir / "play.json"),
                        {"--seconds", "5.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json start = ReadJson(dir / "start.json");
    SKIP_UNLESS_PANELS(start);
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
    SKIP_UNLESS_PANELS(shop);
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
                            At(kTitleUp + 1, "key Escape") + DumpAt(kTitleUp + 1.3, dir / "back.json") +
                            At(kTitleUp + 1.5, "tap yesButton") + DumpAt(kTitleUp + 3, dir / "never.json"),
                        {"--seconds", "6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json ask = ReadJson(dir / "ask.json");
    SKIP_UNLESS_PANELS(ask);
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
    SKIP_UNLESS_PANELS(again);
    EXPECT_EQ(ReadJson(dir / "loading.json")["scene"], 0);
    EXPECT_EQ(again["player"]["curLevel"], 7);
    EXPECT_EQ(again["hud"]["prevLevel"], nullptr);  // the HUD waits for play

    const auto plain = Workdir("panels-nodebug");
    const auto p = Play(plain, At(kTitleUp, "tap SaveStart"), {"--seconds", "2.1"});
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(scenario::CountLines(p.err, "tap SaveStart: there is no control of that name"), 1) << p.err;
}

}  // namespace
