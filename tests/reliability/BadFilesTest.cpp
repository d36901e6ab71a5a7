// The game started on damaged files. Every data file the game ships (both tables, a picture as SVG
// and as PNG, a sound clip, the font) is replaced in turn through --assets by an empty, a cut and a
// garbled copy, and the preference file by the same and by values of the wrong kinds. Each time the
// game must start, say in the log what it could not use, play a run to a death, continue, and end
// normally: no crash, no sanitizer report, no hang, and the progress on disk kept.
#include "../scenario/Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

enum class Damage { Empty, Cut, Garbled };
const char* Name(Damage d) { return d == Damage::Empty ? "empty" : d == Damage::Cut ? "cut" : "garbled"; }

// The same bytes damaged: nothing, the first 40 %, or every byte at a pseudo-random fifth of the
// positions changed (NULs, quotes, commas and high bytes among them).
std::string Spoil(const std::string& good, Damage d) {
    switch (d) {
        case Damage::Empty: return "";
        case Damage::Cut: return good.substr(0, good.size() * 2 / 5);
        case Damage::Garbled: {
            std::string out = good;
            std::uint32_t x = 2463534242u;
            for (char& c : out) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                if (x % 5 == 0) c = static_cast<char>(x >> 8);
            }
            return out;
        }
    }
    return good;
}

struct DataFile {
    const char* what;
    fs::path original;     // the good copy
    std::string overlay;   // where it goes under --assets
    std::string named;     // what the log line about it names
};

std::vector<DataFile> DataFiles() {
    const fs::path shipped = FLOCKUP_ASSET_DIR;
    return {
        {"shop-table", shipped / "Config/config.csv", "Config/config.csv", "Config/config"},
        {"barrier-table", shipped / "Config/Barrier.csv", "Config/Barrier.csv", "Config/Barrier"},
        {"svg", shipped / "Sprite/bg/sky.svg", "Sprite/bg/sky.svg", "Sprite/bg/sky"},
        // no picture ships as PNG; one in the overlay is taken before the shipped SVG
        {"png", fs::path(FLOCKUP_SOURCE_DIR) / "docs/screenshots/title.png", "Sprite/bg/sky.png", "Sprite/bg/sky"},
        {"clip", fs::path(FLOCKUP_GENERATED_ASSET_DIR) / "AudioClip/Bg.ogg", "AudioClip/Bg.ogg", "Bg"},
        // the game draws with the system's font unless one is under Font/
        {"font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Font/Game.ttf", "Font/Game.ttf"},
    };
}

// A returning player with progress worth keeping.
const json kProgress = {{"$isNewer", 0},   {"$curLevel", 5},  {"$totalGold", 500}, {"$unlockBirdIndex", "2,3,"},
                        {"$curUseBird", 3}, {"$bestScores", 120}, {"$enableSound", 0}};

struct Outcome {
    scenario::Result result;
    std::vector<json> series;
    fs::path dir;
};

// From the title: start, fly without calls until the bird dies, continue once the result shows,
// and come back to the title; shots draw the pictures and texts on screen along the way.
Outcome PlayToADeathAndContinue(const std::string& name, const std::string& prefs, const fs::path* overlay) {
    Outcome o;
    o.dir = scenario::Workdir("bad-" + name);
    fs::create_directories(o.dir / "data");
    std::ofstream(o.dir / "data" / "prefs.json", std::ios::binary) << prefs;
    scenario::Script s;
    s.At(0.3, fmt::format("shot {}", (o.dir / "title.png").string())).At(0.5, "tap startClick");
    s.At(2.5, fmt::format("shot {}", (o.dir / "play.png").string()));
    for (double t = 5; t <= 22; t += 0.5) s.At(t, "tap continueButton");
    s.Dumps(o.dir, 0.25, 25, 0.25).At(25.2, fmt::format("shot {}", (o.dir / "again.png").string()));
    std::vector<std::string> extra{"--seconds", "26"};
    if (overlay) extra.insert(extra.end(), {"--assets", overlay->string()});
    o.result = scenario::PlayFromTitle(o.dir, s.Text(), extra);
    o.series = scenario::ReadSeries(o.dir);
    return o;
}

// Lines of the log at warning or error level that contain `needle`.
std::vector<std::string> Complaints(const std::string& log, const std::string& needle) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if ((line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0) && line.find(needle) != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// The run ended by itself, went through a death and its result panel, and the continue brought the
// title back.
void ExpectDeathAndContinue(const Outcome& o) {
    ASSERT_EQ(o.result.exitCode, 0) << o.result.err.substr(o.result.err.size() > 6000 ? o.result.err.size() - 6000 : 0);
    size_t over = 0;
    while (over < o.series.size() && !(o.series[over]["state"] == "Over" && o.series[over]["panels"]["overPanel"] == true)) {
        ++over;
    }
    ASSERT_LT(over, o.series.size()) << "no death with its result panel; last: " << o.series.back().dump();
    bool reloaded = false, title = false;
    for (size_t i = over; i < o.series.size(); ++i) {
        reloaded = reloaded || o.series[i]["scene"] == 0;
        title = title || (reloaded && o.series[i]["scene"] == 1 && o.series[i]["panels"]["startPanel"] == true);
    }
    EXPECT_TRUE(title) << "continue did not bring the title back; last: " << o.series.back().dump();
    // nothing stands still: the run was played, not stuck on a broken screen
    EXPECT_TRUE(fs::is_regular_file(o.dir / "again.png")) << o.result.err;
}

class BadAsset : public ::testing::TestWithParam<std::tuple<int, Damage>> {};

TEST_P(BadAsset, TheGameSaysWhatItCannotUseAndPlaysToADeathAndAContinue) {
    const DataFile file = DataFiles()[static_cast<size_t>(std::get<0>(GetParam()))];
    const Damage damage = std::get<1>(GetParam());
    const std::string good = Slurp(file.original);
    ASSERT_FALSE(good.empty()) << file.original;
    const std::string name = fmt::format("{}-{}", file.what, Name(damage));
    const fs::path overlay = scenario::Workdir("bad-overlay-" + name);
    fs::create_directories((overlay / file.overlay).parent_path());
    std::ofstream(overlay / file.overlay, std::ios::binary) << Spoil(good, damage);

    const Outcome o = PlayToADeathAndContinue(name, kProgress.dump(), &overlay);
    ExpectDeathAndContinue(o);
    std::vector<std::string> said = Complaints(o.result.err, file.named);
    EXPECT_GE(said.size(), 1u) << "nothing said about " << file.overlay << "\n" << o.result.err;
    // One line for the file; a table says one line for each line of it that cannot be read. The
    // tables are read again at each load of the game scene, so the same lines come again then.
    const bool table = file.overlay.rfind("Config/", 0) == 0;
    if (table) {
        std::sort(said.begin(), said.end());
        said.erase(std::unique(said.begin(), said.end()), said.end());
    }
    if (table) {
        EXPECT_LE(said.size(), static_cast<size_t>(std::count(good.begin(), good.end(), '\n')) + 3) << Joined(said);
    } else {
        EXPECT_LE(said.size(), 1u) << Joined(said);
    }

    // a death saves nothing: the progress on disk is the player's, untouched
    const json disk = scenario::ReadJson(o.dir / "data" / "prefs.json");
    ASSERT_TRUE(disk.is_object());
    EXPECT_EQ(disk.value("$curLevel", 0), 5);
    EXPECT_EQ(disk.value("$totalGold", 0), 500);
    EXPECT_EQ(disk.value("$unlockBirdIndex", ""), "2,3,");
    EXPECT_EQ(o.series.back()["player"]["totalGold"], 500);
}

std::string ParamName(const ::testing::TestParamInfo<BadAsset::ParamType>& info) {
    std::string n = fmt::format("{}_{}", DataFiles()[static_cast<size_t>(std::get<0>(info.param))].what,
                                Name(std::get<1>(info.param)));
    for (char& c : n) {
        if (c == '-') c = '_';
    }
    return n;
}

INSTANTIATE_TEST_SUITE_P(EveryShippedFile, BadAsset,
                         ::testing::Combine(::testing::Range(0, 6),
                                            ::testing::Values(Damage::Empty, Damage::Cut, Damage::Garbled)),
                         ParamName);

class BadPreferences : public ::testing::TestWithParam<Damage> {};

// A damaged store with no backup beside it: the game keeps every whole line it can still read (a cut
// file its lines before the cut, a garbled one next to nothing), keeps the file aside, byte for byte,
// and plays.
TEST_P(BadPreferences, TheGameKeepsWhatCanBeReadKeepsTheFileAsideAndPlays) {
    const Damage damage = GetParam();
    const std::string good = kProgress.dump(2) + "\n";
    const std::string bad = Spoil(good, damage);
    const Outcome o = PlayToADeathAndContinue(fmt::format("prefs-{}", Name(damage)), bad, nullptr);
    // a new player first sees the guide over the title; the run is the same after it
    ASSERT_EQ(o.result.exitCode, 0) << o.result.err;
    const auto said = Complaints(o.result.err, "prefs.json");
    if (damage == Damage::Empty) {
        // an empty file holds nothing to lose: read as no values, or kept aside like any other
        EXPECT_LE(said.size(), 1u) << Joined(said);
    } else {
        EXPECT_EQ(said.size(), 1u) << Joined(said) << o.result.err;
        EXPECT_EQ(Slurp(o.dir / "data" / "prefs.json.bad"), bad) << "the unreadable file is not kept aside whole";
    }
    const json first = o.series.front();
    EXPECT_EQ(first["player"]["curLevel"], damage == Damage::Cut ? 5 : 1);
}

INSTANTIATE_TEST_SUITE_P(Damaged, BadPreferences, ::testing::Values(Damage::Empty, Damage::Cut, Damage::Garbled),
                         [](const auto& info) { return std::string(Name(info.param)); });

// Values of the wrong kinds: each is dropped with a line, the game plays, and every value of the
// right kind is kept, in memory and on disk.
TEST(BadPreferenceValues, WrongKindsAreDroppedAndTheRestIsKept) {
    json prefs = kProgress;
    prefs["$curLevel"] = "five";
    prefs["$bestScores"] = 12.5;
    prefs["$unlockBirdIndex"] = 7;
    prefs["$enableSound"] = "off";
    const Outcome o = PlayToADeathAndContinue("prefs-kinds", prefs.dump(), nullptr);
    ExpectDeathAndContinue(o);
    const json& player = o.series.front()["player"];
    EXPECT_EQ(player["curLevel"], 1);
    EXPECT_EQ(player["totalGold"], 500);
    EXPECT_EQ(player["curUseBird"], 3);
    EXPECT_EQ(player["isNewer"], false);
    const json disk = scenario::ReadJson(o.dir / "data" / "prefs.json");
    ASSERT_TRUE(disk.is_object());
    EXPECT_EQ(disk.value("$totalGold", 0), 500);
}

}  // namespace

namespace {

// The same with values that are no number and no text at all: the store drops such an entry alone,
// and the 500 gold stays.
TEST(BadPreferenceValues, EntriesThatAreNoNumberOrTextAreDroppedAndTheRestIsKept) {
    json prefs = kProgress;
    prefs["$curLevel"] = true;
    prefs["$bestScores"] = json::array({1, 2});
    prefs["$enableSound"] = nullptr;
    prefs["$gems"] = json::object({{"a", 1}});
    const Outcome o = PlayToADeathAndContinue("prefs-odd", prefs.dump(), nullptr);
    ExpectDeathAndContinue(o);
    const json& player = o.series.front()["player"];
    EXPECT_EQ(player["curLevel"], 1);
    EXPECT_EQ(player["totalGold"], 500);
    EXPECT_EQ(player["isNewer"], false);
    const json disk = scenario::ReadJson(o.dir / "data" / "prefs.json");
    ASSERT_TRUE(disk.is_object());
    EXPECT_EQ(disk.value("$totalGold", 0), 500);
}

}  // namespace
