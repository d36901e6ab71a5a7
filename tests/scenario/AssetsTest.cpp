// Every sprite and clip the game loads is there: the real binary goes through the title with the
// guide, the shop, a run with calls, drops and a cast, a death and its result panel, and, on an empty
// course, the finish with the double offer and the collection; shots along the way draw every
// sprite on screen. The log must have no line about an asset that is missing, unreadable or cannot
// be drawn or played. A deliberately broken overlay shows that such lines do come.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using scenario::ReadJson;
using scenario::Workdir;

// What the asset loader, the sprite and clip caches, the renderer and the audio say about an asset
// they cannot use.
const char* const kAssetTrouble[] = {
    "asset not found:", "asset could not be read:", "asset path refused:", "is no SVG picture",
    "cannot be drawn:", "cannot be played:", "no font found", "cannot be opened:", "cannot be used (",
    "pixels, over",
};

// The log lines that name trouble with an asset.
std::vector<std::string> AssetTrouble(const std::string& log) {
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        for (const char* needle : kAssetTrouble) {
            if (line.find(needle) != std::string::npos) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Times count from the title's appearance, after the loading screen.
scenario::Result PlayFromTitle(const std::filesystem::path& dir, const std::string& script, double seconds,
                               std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), {"--seconds", fmt::format("{}", seconds + scenario::kLoadingHold)});
    return scenario::Play(dir, scenario::ShiftScript(script, scenario::kLoadingHold), extra);
}

std::string Line(double t, const std::string& command) { return fmt::format("{:.2f} {}\n", t, command); }
std::string Shot(double t, const std::filesystem::path& dir, const std::string& name) {
    return Line(t, fmt::format("shot {}", (dir / (name + ".png")).string()));
}
std::string Dump(double t, const std::filesystem::path& dir, const std::string& name) {
    return Line(t, fmt::format("dump {}", (dir / (name + ".json")).string()));
}

// The segments of an empty course: nothing placed, no caged bird offered.
std::filesystem::path EmptyCourse(const std::filesystem::path& dir) {
    const std::string nothing = "20|0;-20|0";
    const std::string row = fmt::format("{0},{0},{0},{0},{0}", nothing);
    const auto overlay = dir / "overlay";
    std::filesystem::create_directories(overlay / "Config");
    std::ofstream(overlay / "Config" / "Barrier.csv", std::ios::binary)
        << "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n100,0,0,0,0,0,1,0\n"
        << "101," << row << ",1,0\n201," << row << ",1,0\n301," << row << ",1,0\n";
    return overlay;
}

// The title with the guide, the shop, a run with ten calls, ten drops and a cast, a death, the result
// panel and the way back through the loading screen.
std::string TitleShopRunDeath(const std::filesystem::path& dir) {
    std::string s = Shot(0.3, dir, "guide") + Line(0.5, "tap clickPlay") + Shot(0.7, dir, "title") +
                    Line(0.8, "tap shopButton") + Shot(1.3, dir, "shop") + Line(1.4, "tap backButton") +
                    Line(1.8, "tap startClick");
    for (int i = 0; i < 10; ++i) s += Line(2.8 + 0.05 * i, "tap callButton");
    s += Shot(3.4, dir, "stack");
    for (int i = 0; i < 10; ++i) s += Line(3.5 + 0.05 * i, "tap uncallButton");
    s += Line(4.1, "tap castButton") + Shot(4.3, dir, "cast") + Dump(4.3, dir, "cast") + Shot(5.5, dir, "skill");
    s += Dump(13.9, dir, "over") + Shot(13.9, dir, "over") + Line(14, "tap continueButton") +
         Shot(14.2, dir, "loading") + Shot(16.5, dir, "again") + Dump(16.5, dir, "again");
    return s;
}

// On an empty course: the finish, the double offer, the collection and the result panel.
std::string Finish(const std::filesystem::path& dir) {
    std::string s = Line(1, "tap startClick");
    for (double t : {2.0, 2.3, 2.6, 5.0, 8.0}) s += Line(t, "tap callButton");
    s += Shot(9.5, dir, "finish") + Dump(11.9, dir, "pass") + Shot(11.9, dir, "double") +
         Line(12, "tap cancelButton") + Shot(13, dir, "collect") + Dump(19.5, dir, "result") + Shot(19.5, dir, "result");
    return s;
}

TEST(Assets, EverySpriteAndClipOfTheTitleTheShopARunADeathAndTheFinishIsThere) {
    {
        SCOPED_TRACE("title, shop, run, death");
        const auto dir = Workdir("assets-run");
        const auto r = PlayFromTitle(dir, TitleShopRunDeath(dir), 16.6);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Joined(AssetTrouble(r.err)), "");
        // the run went where the script meant it to
        const json cast = ReadJson(dir / "cast.json");
        EXPECT_EQ(cast["skill"]["running"], true) << cast.dump();
        const json over = ReadJson(dir / "over.json");
        EXPECT_EQ(over["state"], "Over");
        EXPECT_EQ(over["panels"]["overPanel"], true);
        EXPECT_EQ(ReadJson(dir / "again.json")["scene"], 1);
        // the clips the game plays by name were found: a missing one plays, and counts, nothing
        const json& effects = over["audio"]["effects"];
        EXPECT_GT(effects.value("Fly1", 0), 0) << effects.dump();
        EXPECT_GT(effects.value("Leave1", 0), 0) << effects.dump();
        EXPECT_EQ(effects.value("Dead1", 0) + effects.value("Dead2", 0) + effects.value("Dead3", 0), 1)
            << effects.dump();
        for (const char* shot : {"guide", "title", "shop", "stack", "cast", "over", "again"}) {
            EXPECT_TRUE(std::filesystem::is_regular_file(dir / (std::string(shot) + ".png"))) << shot;
        }
    }
    {
        SCOPED_TRACE("finish");
        const auto dir = Workdir("assets-finish");
        const auto overlay = EmptyCourse(dir);
        const auto r = PlayFromTitle(dir, Finish(dir), 19.6, {"--assets", overlay.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Joined(AssetTrouble(r.err)), "");
        const json pass = ReadJson(dir / "pass.json");
        EXPECT_EQ(pass["state"], "Pass");
        EXPECT_EQ(pass["panels"]["doublePanel"], true);
        EXPECT_EQ(ReadJson(dir / "result.json")["panels"]["overPanel"], true);
    }
}

// A PNG of one grey pixel row whose header says 30000 × 30000.
std::string HugePng() {
    const unsigned char bytes[] = {
        0x89, 'P',  'N',  'G',  0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 'I',  'H',  'D',  'R',  0x00, 0x00,
        0x75, 0x30, 0x00, 0x00, 0x75, 0x30, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x0a, 'I',  'D',  'A',  'T',  0x78, 0x9c, 0x63, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00, 0x01, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 'I',  'E',  'N',  'D',  0xae, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// An overlay that takes an asset away or spoils it: the same check finds the line, so the test above
// cannot pass only because nothing is ever said.
TEST(Assets, AMissingOrSpoiltSpriteIsReported) {
    struct Case {
        const char* name;
        const char* file;      // under the overlay
        std::string contents;
        const char* expected;  // in the line the check finds
    };
    const Case cases[] = {
        // a ninth shop row whose skin has no picture
        {"missing", "Config/config.csv",
         "ID,Name,Type,Price\n1,Sparrow,Free,0\n2,Dove,Free,0\n9,Ghost,Gold,10\n",
         "asset not found: Sprite/birds/mid9 (sprite)"},
        // the panel card, replaced by something that is no picture
        {"spoilt", "Sprite/ui/panel.svg", "not a picture\n", "sprite Sprite/ui/panel is no SVG picture"},
        // the start of a picture and then junk, which the rasteriser would parse and leak
        {"junk", "Sprite/ui/panel.svg", "<svg junk \x01\x02", "sprite Sprite/ui/panel is no SVG picture"},
        {"bare", "Sprite/ui/panel.svg", "<svg></svg>", "sprite Sprite/ui/panel is no SVG picture"},
        // pictures the rasteriser would parse, find without a size and leak
        {"empty-path", "Sprite/ui/panel.svg", "<svg><path d=\"\"/></svg>", "sprite Sprite/ui/panel is no SVG picture"},
        {"zero-size-rect", "Sprite/ui/panel.svg", "<svg><rect width=\"0\" height=\"0\"/></svg>",
         "sprite Sprite/ui/panel is no SVG picture"},
        {"commented-out-root", "Sprite/ui/panel.svg",
         "<!-- <svg width=\"64\" height=\"64\"> --><rect width=\"5\" height=\"5\"/></svg>",
         "sprite Sprite/ui/panel is no SVG picture"},
        // a 69-byte picture whose header claims 30000 × 30000 pixels (3.5 GB to decode)
        {"huge-png", "Sprite/ui/panel.png", HugePng(), "sprite Sprite/ui/panel claims 30000 × 30000 pixels, over 4096"},
        {"negative-width", "Sprite/ui/panel.svg",
         "<svg width=\"-100\" height=\"64\" viewBox=\"0 0 64 64\"><rect width=\"5\" height=\"5\"/></svg>",
         "sprite Sprite/ui/panel is no SVG picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = Workdir(std::string("assets-guard-") + c.name);
        const auto overlay = dir / "overlay";
        std::filesystem::create_directories((overlay / c.file).parent_path());
        std::ofstream(overlay / c.file, std::ios::binary) << c.contents;
        const std::string script = Line(0.5, "tap clickPlay") + Line(0.8, "tap shopButton") + Shot(1.3, dir, "shop");
        const auto r = PlayFromTitle(dir, script, 1.4, {"--assets", overlay.string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string found = Joined(AssetTrouble(r.err));
        EXPECT_NE(found.find(c.expected), std::string::npos) << found;
    }
}

}  // namespace
