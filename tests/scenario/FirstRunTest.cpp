// What a player is told, through the real binary: a new player's first run (the guide's words on its
// two pages, one control to start, the first cloud that kills shown as the killer and named on the
// result), the result of a finish with its gold and the best score, the double offer's amounts, and
// the shop marking the skin in use and answering a choice.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using scenario::ReadJson;
using scenario::ReadSeries;
using scenario::Script;
using scenario::Workdir;

// A segment that places nothing and takes no room.
constexpr const char* kNothing = "20|0;-20|0";

// A course of the test's own: `first` is the first segment row, empty segments after it.
std::vector<std::string> Course(const std::filesystem::path& dir, const std::string& first) {
    const std::string nothing = fmt::format("{0},{0},{0},{0},{0}", kNothing);
    const auto overlay = dir / "overlay";
    std::filesystem::create_directories(overlay / "Config");
    std::ofstream(overlay / "Config" / "Barrier.csv", std::ios::binary)
        << "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n"
        << "100,0,0,0,0,0,1,0\n"
        << "101," << first << ",1,0\n"
        << "201," << nothing << ",1,0\n"
        << "301," << nothing << ",1,0\n";
    return {"--assets", overlay.string()};
}

bool Mentions(const json& words, const std::string& needle) {
    for (const json& w : words) {
        if (w.get<std::string>().find(needle) != std::string::npos) return true;
    }
    return false;
}

double Time(const json& d) { return d["time"].get<double>() - scenario::kLoadingHold; }

TEST(FirstRun, TheGuideTeachesInWordsOneControlStartsAndTheFirstCloudShowsItKills) {
    const auto dir = Workdir("firstrun-cloud");
    // a thundercloud straight ahead at the height the bird keeps while it calls
    auto args = Course(dir, "8|4;-20|0,0,0,0,0");
    Script s;
    s.Dump(0.2, dir / "page1.json").At(0.4, "tap guideNext").Dump(0.6, dir / "page2.json");
    s.At(1, "tap startClick").Dump(1.1, dir / "started.json");
    for (double t = 2; t < 11; t += 2.5) s.At(t, "tap callButton");
    s.Dumps(dir / "series", 6, 14, 0.05);
    args.insert(args.end(), {"--seconds", "14.1"});
    const auto r = scenario::PlayFromTitle(dir, s.Text(), args);
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // page one: the controls in words; page two: what kills and what does not
    const json page1 = ReadJson(dir / "page1.json");
    ASSERT_EQ(page1["guide"]["page"], 1) << page1["guide"];
    EXPECT_TRUE(Mentions(page1["guide"]["words"], "CALL")) << page1["guide"];
    EXPECT_TRUE(Mentions(page1["guide"]["words"], "DROP")) << page1["guide"];
    EXPECT_TRUE(Mentions(page1["guide"]["words"], "lightning")) << page1["guide"];
    const json page2 = ReadJson(dir / "page2.json");
    ASSERT_EQ(page2["guide"]["page"], 2);
    EXPECT_TRUE(Mentions(page2["guide"]["words"], "Storm clouds KILL")) << page2["guide"];
    EXPECT_TRUE(Mentions(page2["guide"]["words"], "Balloons are safe")) << page2["guide"];
    EXPECT_TRUE(Mentions(page2["guide"]["words"], "Got it!")) << page2["guide"];
    EXPECT_EQ(page2["panels"]["startPanel"], true);  // the title is there beneath

    // one tap on Play starts the run and puts the guide away
    const json started = ReadJson(dir / "started.json");
    EXPECT_EQ(started["state"], "Start");
    EXPECT_EQ(started["panels"]["newPlayerPanel"], false);
    EXPECT_TRUE(started["guide"].is_null());

    const auto series = ReadSeries(dir / "series");
    const json* over = nullptr;
    for (const json& d : series) {
        if (d["state"] == "Over") {
            over = &d;
            break;
        }
    }
    ASSERT_NE(over, nullptr) << series.back().dump();
    // in the last frame of play the HUD counted the stack under the bird
    const json& alive = *(over - 1);
    ASSERT_GT(alive["calledBirds"].size(), 0u);
    EXPECT_EQ(alive["hud"]["stack"], fmt::format("x{}", alive["calledBirds"].size()));
    // the cloud that killed is named and shaken at once...
    ASSERT_TRUE((*over)["death"].is_object()) << (*over).dump();
    EXPECT_EQ((*over)["death"]["cause"], "cloud");
    EXPECT_EQ((*over)["death"]["cloud"]["tag"], "Enemy");
    EXPECT_EQ((*over)["death"]["cue"], true);
    // ...and the result panel says what it was
    const json* result = nullptr;
    for (const json& d : series) {
        if (Time(d) > Time(*over) && d["result"].is_object()) {
            result = &d;
            break;
        }
    }
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(Time(*result), Time(*over) + 2.0, 0.1);
    EXPECT_EQ((*result)["death"]["cue"], false);  // the cloud has come to rest
    EXPECT_EQ((*result)["result"]["headline"], "Ouch! A storm cloud got you");
    EXPECT_EQ((*result)["result"]["continue"], "Try again");
    EXPECT_EQ((*result)["result"]["finished"], false);
}

TEST(FirstRun, AFallIsNamedAFallAndTheBestScoreOfAnyRunIsKept) {
    const auto dir = Workdir("firstrun-fall");
    auto args = Course(dir, fmt::format("0,{0},{0},{0},{0}", kNothing));
    Script s;
    s.At(0.2, "tap clickPlay").At(1, "tap startClick").Dump(9, dir / "result.json");
    args.insert(args.end(), {"--seconds", "9.1"});
    const auto r = scenario::PlayFromTitle(dir, s.Text(), args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json result = ReadJson(dir / "result.json");
    ASSERT_TRUE(result["result"].is_object()) << result.dump();
    EXPECT_EQ(result["result"]["headline"], "You fell out of the sky");
    EXPECT_EQ(result["death"]["cause"], "fall");
    EXPECT_FALSE(result["death"].contains("cloud"));
    const int score = result["player"]["curScores"];
    ASSERT_GT(score, 0);
    EXPECT_EQ(result["result"]["best"], std::to_string(score));
    EXPECT_EQ(result["result"]["newBest"], true);

    // the best score stays in the store for the next start
    const auto again = scenario::PlayFromTitle(dir, "1 tap startClick\n3 dump " + (dir / "again.json").string() +
                                                        "\n3.5 tap pauseButton\n3.7 tap homeButton\n",
                                               {"--seconds", "4"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const json later = ReadJson(dir / "again.json");
    EXPECT_EQ(later["state"], "Playing");
    std::ifstream prefs(dir / "data" / "prefs.json");
    const json stored = json::parse(prefs);
    EXPECT_EQ(stored["$bestRunScores"], score);
}

// The finish on an empty course: a stack of four at the finish pays 2 gold, or 4 with the offer.
TEST(FirstRun, TheFinishNamesTheGoldOfTheOfferAndTheResultShowsWhatWasBanked) {
    const auto dir = Workdir("firstrun-finish");
    auto args = Course(dir, fmt::format("{0},{0},{0},{0},{0}", kNothing));
    Script s;
    s.At(0.2, "tap clickPlay").At(1, "tap startClick");
    for (double t : {2.0, 2.3, 2.6, 5.0, 8.0}) s.At(t, "tap callButton");
    s.Dumps(dir / "series", 8, 20, 0.1);
    args.insert(args.end(), {"--seconds", "20.1"});
    // answer the offer as soon as it shows
    s.At(12.0, "tap cancelButton");
    const auto r = scenario::PlayFromTitle(dir, s.Text(), args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto series = ReadSeries(dir / "series");
    const json* offer = nullptr;
    for (const json& d : series) {
        if (d["offer"].is_object()) {
            offer = &d;
            break;
        }
    }
    ASSERT_NE(offer, nullptr) << series.back().dump();
    const int stacked = static_cast<int>((*offer)["calledBirds"].size());
    ASSERT_GT(stacked, 0);
    const int plain = (stacked * 2 + 4) / 5;  // two fifths, rounded up
    EXPECT_EQ((*offer)["offer"]["summary"], fmt::format("{} gold now, or {} with a video", plain, 2 * plain));
    EXPECT_EQ((*offer)["offer"]["double"], fmt::format("{} gold", 2 * plain));
    EXPECT_EQ((*offer)["offer"]["cancel"], fmt::format("Take {}", plain));

    const json& last = series.back();
    ASSERT_TRUE(last["result"].is_object()) << last.dump();
    EXPECT_EQ(last["result"]["finished"], true);
    EXPECT_EQ(last["result"]["headline"], "Level 1 complete!");
    EXPECT_EQ(last["result"]["continue"], "Next level");
    // the gold shown is the run's gold, the finish payout in it
    const int gold = last["player"]["curGold"];
    EXPECT_GE(gold, plain);
    EXPECT_EQ(last["result"]["gold"], fmt::format("+{}", gold));
}

TEST(FirstRun, TheSwitchesShowTheirStateInTheirIcons) {
    const auto dir = Workdir("firstrun-switches");
    Script s;
    s.At(0.2, "tap clickPlay").Dump(0.4, dir / "on.json");
    s.At(0.5, "tap soundToggle").At(0.7, "tap shakeToggle").Dump(0.9, dir / "off.json");
    const auto r = scenario::PlayFromTitle(dir, s.Text(), {"--seconds", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json on = ReadJson(dir / "on.json");
    EXPECT_EQ(on["title"]["soundToggle"], "on");
    EXPECT_EQ(on["title"]["shakeToggle"], "on");
    const json off = ReadJson(dir / "off.json");
    EXPECT_EQ(off["settings"]["enableSound"], false);
    EXPECT_EQ(off["title"]["soundToggle"], "off");
    EXPECT_EQ(off["title"]["shakeToggle"], "off");
}

TEST(FirstRun, TheShopMarksTheSkinInUseAndAnswersAChoice) {
    const auto dir = Workdir("firstrun-shop");
    Script s;
    s.At(0.2, "tap clickPlay").At(0.4, "tap shopButton").Dump(0.7, dir / "shop.json");
    s.At(1, "tap 2").Dump(1.2, dir / "answer.json").Dump(4.5, dir / "later.json");
    s.At(5, "tap shopButton").Dump(5.3, dir / "again.json");
    const auto r = scenario::PlayFromTitle(dir, s.Text(), {"--seconds", "5.4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    const json shop = ReadJson(dir / "shop.json");
    ASSERT_GE(shop["shop"].size(), 3u);
    EXPECT_EQ(shop["shop"][0]["inUse"], true);
    EXPECT_EQ(shop["shop"][1]["inUse"], false);
    // 30 gold with none saved: the price is marked as out of reach
    EXPECT_EQ(shop["shop"][2]["badge"], "gold");
    EXPECT_EQ(shop["shop"][2]["affordable"], false);
    EXPECT_EQ(shop["shop"][0]["affordable"], true);

    const json answer = ReadJson(dir / "answer.json");
    EXPECT_EQ(answer["panels"]["shopPanel"], false);
    ASSERT_TRUE(answer["title"].is_object());
    EXPECT_EQ(answer["title"]["answer"], shop["shop"][1]["Name"].get<std::string>() + " is yours!");
    EXPECT_TRUE(answer["toast"].is_null());
    EXPECT_TRUE(ReadJson(dir / "later.json")["title"]["answer"].is_null());  // it goes by itself

    const json again = ReadJson(dir / "again.json");
    EXPECT_EQ(again["shop"][0]["inUse"], false);
    EXPECT_EQ(again["shop"][1]["inUse"], true);
}

}  // namespace
