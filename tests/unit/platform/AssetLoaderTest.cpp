/*
 * Runs AssetLoader against three real folder trees, an overlay, a shipped one and a generated one,
 * made afresh for each fixture test. A test puts small files into the trees, asks the loader to
 * resolve, read or list resource paths, and compares the answer with the tree the bytes came from.
 * Log lines are captured around the calls, because a quiet miss and a reported one return the same
 * empty result. The name ordering and the default roots are tested on their own at the end,
 * without the folders.
 */
#include "engine/core/Log.h"
#include "engine/platform/AssetLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using engine::AssetLoader;
using engine::LogLevel;
using engine::NaturalLess;
using engine::ScopedLogCapture;
namespace fs = std::filesystem;

namespace {

class AssetLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name becomes its folder, so two tests cannot see each other's files. The
        // folder is emptied here and not after the test, so what a failed test wrote stays on
        // disk.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        base = fs::path(FLOCKUP_TEST_TMP) / "platform" / "assets" / info->name();
        fs::remove_all(base);
        overlay = base / "overlay";
        shipped = base / "shipped";
        generated = base / "generated";
        // The folders must exist before SetOverlay below, which logs a warning for an overlay that
        // is no folder.
        for (const auto& root : {overlay, shipped, generated}) fs::create_directories(root);
        loader.SetRoots({shipped, generated});
        loader.SetOverlay(overlay);
    }
    static void Put(const fs::path& root, const std::string& relative, const std::string& bytes = "x") {
        const fs::path file = root / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the file is closed at the end of this statement and a
        // loader called next sees the whole content. Binary mode keeps "\r\n" as written.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    fs::path base, overlay, shipped, generated;
    AssetLoader loader;
};

// The folder outranks the extension: mid3 asked for as .svg then .png gives the overlay's .png,
// although the shipped folder has the .svg. Only within one folder does the order of the
// extensions decide, as the two "Text/both" cases show.
TEST_F(AssetLoaderTest, ResolveTakesTheFirstFolderThenTheFirstExtension) {
    Put(overlay, "Config/config.csv");
    Put(shipped, "Config/config.csv");
    Put(generated, "Config/config.csv");
    Put(overlay, "Sprite/birds/mid3.png");
    Put(shipped, "Sprite/birds/mid3.svg");
    Put(shipped, "Text/both.svg");
    Put(shipped, "Text/both.png");
    Put(shipped, "Text/readme.txt");
    Put(shipped, "Gen/dup.json");
    Put(generated, "Gen/dup.json");
    Put(generated, "Gen/only.json");

    struct Case {
        const char* path;
        std::vector<std::string_view> exts;
        std::optional<fs::path> want;
    };
    // An empty extension means the path exactly as given, and it takes its turn in the list: for
    // "Text/readme" the .csv and the bare name both miss before .txt hits. A folder does not count
    // as a match, and an empty list matches nothing.
    const std::vector<Case> cases = {
        {"Config/config", {".csv"}, overlay / "Config/config.csv"},
        {"Sprite/birds/mid3", {".svg", ".png"}, overlay / "Sprite/birds/mid3.png"},
        {"Text/both", {".svg", ".png"}, shipped / "Text/both.svg"},
        {"Text/both", {".png", ".svg"}, shipped / "Text/both.png"},
        {"Gen/dup", {".json"}, shipped / "Gen/dup.json"},
        {"Gen/only", {".json"}, generated / "Gen/only.json"},
        {"Text/readme.txt", {""}, shipped / "Text/readme.txt"},
        {"Text/readme", {".csv", "", ".txt"}, shipped / "Text/readme.txt"},
        {"Text", {""}, std::nullopt},
        {"Text/absent", {".txt"}, std::nullopt},
        {"Text/readme", {}, std::nullopt},
    };
    ScopedLogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<fs::path> got;
        // A braced list has its length fixed at compile time, so each length needs its own call.
        // The default branch passes exactly three extensions; a longer case would need a branch of
        // its own.
        switch (c.exts.size()) {
            case 0: got = loader.Resolve(c.path, {}); break;
            case 1: got = loader.Resolve(c.path, {c.exts[0]}); break;
            case 2: got = loader.Resolve(c.path, {c.exts[0], c.exts[1]}); break;
            default: got = loader.Resolve(c.path, {c.exts[0], c.exts[1], c.exts[2]}); break;
        }
        EXPECT_EQ(got, c.want);
    }
    // A miss in Resolve is silent. The one capture spans the whole loop, so a line from any case
    // fails here.
    EXPECT_TRUE(log.Lines().empty());

    // An empty path takes the overlay away, and the same question now falls through to the shipped
    // copy.
    loader.SetOverlay({});
    EXPECT_EQ(loader.Resolve("Config/config", {".csv"}), shipped / "Config/config.csv");
    EXPECT_EQ(loader.SearchOrder(), (std::vector<fs::path>{shipped, generated}));
}

TEST_F(AssetLoaderTest, LoadTextReadsBytesOrLogsOneMissingLine) {
    Put(overlay, "Config/config.csv", "overlay wins");
    Put(shipped, "Config/config.csv", "shipped");
    // The length is given because the text holds a NUL: without it the string would end after
    // "a\r\nb", four bytes instead of seven.
    Put(shipped, "Config/raw.txt", std::string("a\r\nb\0c\xff", 7));
    Put(generated, "Config/levels.json", "{}");
    Put(shipped, "Config/notes", "no extension");

    struct Case {
        const char* path;
        std::optional<std::string> want;
    };
    // The caller leaves the extension out, and .csv, .txt and .json files are found all the same.
    // A file without an extension and a path that already carries its own work too.
    const std::vector<Case> cases = {
        {"Config/config", "overlay wins"},
        {"Config/raw", std::string("a\r\nb\0c\xff", 7)},
        {"Config/levels", "{}"},
        {"Config/notes", "no extension"},
        {"Config/raw.txt", std::string("a\r\nb\0c\xff", 7)},
    };
    for (const auto& c : cases) {
        ScopedLogCapture log;
        EXPECT_EQ(loader.LoadText(c.path), c.want) << c.path;
        EXPECT_TRUE(log.Lines().empty()) << c.path;
    }

    ScopedLogCapture log;
    EXPECT_EQ(loader.LoadText("Config/absent"), std::nullopt);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, "asset not found: Config/absent (text)");
}

TEST_F(AssetLoaderTest, ReadFileLogsOneLineForWhatIsNoReadableFile) {
    Put(shipped, "Folder/inside.txt");
    // A folder needs its own case: on Linux opening one for reading can succeed, and only the read
    // then fails.
    for (const fs::path& path : {shipped / "Folder", shipped / "missing.txt"}) {
        ScopedLogCapture log;
        EXPECT_EQ(AssetLoader::ReadFile(path), std::nullopt) << path;
        EXPECT_EQ(log.Count(path.string()), 1) << path;
        EXPECT_EQ(log.Lines().size(), 1u) << path;
    }
}

TEST_F(AssetLoaderTest, ReadFileGivesEveryByteOfLargeAndEmptyFiles) {
    std::string large(300000, '\0');
    // The i / 7 term stretches the pattern's repeat from 256 to 896 bytes. As 896 has the factor
    // 7, a block of 4096 bytes read twice or left out shifts the pattern and shows up in the
    // comparison.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"Sprite/large.svg", large}, {"Sprite/empty.svg", ""}, {"Sprite/one.svg", "<"}};
    for (const auto& [relative, bytes] : cases) {
        Put(shipped, relative, bytes);
        ScopedLogCapture log;
        // For the empty file the result must be an empty string that is present, which differs
        // from the nullopt of a failed read.
        EXPECT_EQ(AssetLoader::ReadFile(shipped / relative), bytes) << relative;
        EXPECT_TRUE(log.Lines().empty()) << relative;
    }
}

TEST_F(AssetLoaderTest, ListingMergesAllFoldersInNaturalOrder) {
    Put(overlay, "AudioClip/bird10.wav");
    Put(overlay, "AudioClip/hit.ogg");
    Put(shipped, "AudioClip/bird10.wav");
    Put(shipped, "AudioClip/bird2.wav");
    Put(shipped, "AudioClip/bird1.ogg");
    Put(shipped, "AudioClip/readme.txt");
    Put(shipped, "AudioClip/.hidden.wav");
    Put(shipped, "AudioClip/.wav");
    Put(shipped, "AudioClip/sub/deeper.wav");
    Put(generated, "AudioClip/bird03.wav");
    Put(generated, "Sprite/birds/mid3.svg");
    Put(generated, "Sprite/birds/mid3.png");
    Put(generated, "top.txt");

    ScopedLogCapture log;
    // bird10 lies in two folders and is listed once. The subfolder is not entered, and names
    // starting with a dot are left out, even the bare ".wav". By number, 03 falls between 2 and
    // 10.
    EXPECT_EQ(loader.ListResources("AudioClip", {".wav", ".ogg"}),
              (std::vector<std::string>{"AudioClip/bird1", "AudioClip/bird2", "AudioClip/bird03",
                                        "AudioClip/bird10", "AudioClip/hit"}));
    EXPECT_EQ(loader.ListResources("Sprite/birds", {".svg", ".png"}),
              (std::vector<std::string>{"Sprite/birds/mid3"}));
    // With the empty extension nothing is cut off, so the names keep their endings.
    EXPECT_EQ(loader.ListResources("AudioClip", {""}),
              (std::vector<std::string>{"AudioClip/bird1.ogg", "AudioClip/bird2.wav", "AudioClip/bird03.wav",
                                        "AudioClip/bird10.wav", "AudioClip/hit.ogg", "AudioClip/readme.txt"}));
    // An empty folder name lists the top of the roots, and the result has no leading slash.
    EXPECT_EQ(loader.ListResources("", {".txt"}), (std::vector<std::string>{"top"}));
    EXPECT_TRUE(loader.ListResources("Nowhere", {".wav"}).empty());
    EXPECT_TRUE(log.Lines().empty());

    // Listing and resolving must agree: a name from the list, given back with the same extensions,
    // has to lead to a file.
    for (const std::string& listed : loader.ListResources("AudioClip", {".wav", ".ogg"})) {
        EXPECT_TRUE(loader.Resolve(listed, {".wav", ".ogg"})) << listed;
    }
}

TEST_F(AssetLoaderTest, PathsThatLeaveTheAssetFoldersAreRefused) {
    // These files really exist where "../secret" leads from a root, so an empty answer below shows
    // a refusal and not just a missing file.
    Put(base, "secret.csv", "outside");
    Put(base, "secret/x.wav");
    Put(shipped, "Config/config.csv", "inside");
    const std::vector<std::string> refused = {
        "../secret", "Config/../../secret", "/etc/passwd", "a//b", "Config/", "./Config/config",
        "Config/./config", "C:/x", "Config\\config", "", std::string("Config/config\0x", 15), "..", "."};
    for (const auto& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(AssetLoader::IsValidResourcePath(path));
        {
            ScopedLogCapture log;
            EXPECT_EQ(loader.Resolve(path, {".csv", ""}), std::nullopt);
            EXPECT_EQ(log.Lines().size(), 1u);
        }
        {
            ScopedLogCapture log;
            EXPECT_EQ(loader.LoadText(path), std::nullopt);
            EXPECT_EQ(log.Lines().size(), 1u);
        }
        // The empty path is refused for a file but is valid for a listing, where it means the top
        // folder.
        if (!path.empty()) {
            ScopedLogCapture log;
            EXPECT_TRUE(loader.ListResources(path, {".wav"}).empty());
            EXPECT_EQ(log.Lines().size(), 1u);
        }
    }
    // Dots are refused only when "." or ".." is a whole path segment; "..." and "x..y" are
    // ordinary names.
    for (const char* path : {"Config/config", "a.b/c", "...", "x..y", "Sprite/birds/mid3"}) {
        EXPECT_TRUE(AssetLoader::IsValidResourcePath(path)) << path;
    }
    EXPECT_EQ(loader.LoadText("Config/config"), "inside");
}

TEST_F(AssetLoaderTest, OverlayThatIsNoFolderWarnsOnce) {
    ScopedLogCapture log;
    loader.SetOverlay(base / "missing");
    EXPECT_EQ(log.Count((base / "missing").string()), 1);
    loader.SetOverlay({});
    // Taking the overlay away adds no second line.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(loader.Overlay().empty());
}

TEST(NaturalLess, ComparesDigitRunsAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // With equal numbers the one with more leading zeros comes first, so "a01" is before "a1". The
    // last pair has 20 and 21 digits, more than 64 bits hold, so the runs cannot simply be
    // converted to integers. Other characters go by their code: "Z" before "a", "-" before "1".
    const std::vector<Case> cases = {
        {"bird2", "bird10", true},  {"bird10", "bird2", false}, {"a", "a", false},     {"a", "ab", true},
        {"ab", "a", false},         {"", "a", true},            {"a", "", false},      {"x9y", "x10", true},
        {"a2b3", "a2b10", true},    {"10", "9", false},         {"img", "img0", true}, {"a01", "a1", true},
        {"a1", "a01", false},       {"a007", "a7b", true},      {"Z", "a", true},      {"a-1", "a1", true},
        {"a99999999999999999999", "a100000000000000000000", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NaturalLess(c.a, c.b), c.less) << c.a << " < " << c.b;
    }

    // "mid1a" precedes "mid02" because 1 is less than 2, whatever follows the digits.
    std::vector<std::string> names = {"mid10", "mid2", "mid1", "end", "mid02", "mid", "mid1a", "Mid3"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    EXPECT_EQ(names, (std::vector<std::string>{"Mid3", "end", "mid", "mid1", "mid1a", "mid02", "mid2", "mid10"}));
}

TEST(AssetLoaderDefaults, RegistersTheShippedAndGeneratedFolders) {
    const auto roots = AssetLoader::DefaultRoots();
    ASSERT_EQ(roots.size(), 2u);
    // filename() is empty for a path ending in a slash, so this also demands roots without one.
    EXPECT_EQ(roots[0].filename(), "assets");
    EXPECT_EQ(roots[1].filename(), "assets");
    EXPECT_EQ(&AssetLoader::Instance(), &AssetLoader::Instance());
}

}  // namespace
