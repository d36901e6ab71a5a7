/*
 * Drives a key-value preference store through its disk life: values are set in memory, Flush
 * writes prefs.json through a temporary file and a rename, and a fresh store reads the result back
 * with Open. Each fixture test works in a folder named after itself, where it plants damaged
 * files, taken names or held locks before Open or Flush. It then checks three things side by side:
 * the bytes left on disk, the values the getters give, and the log lines captured meanwhile. The
 * recurring rule is that a bad file or a failed save costs as little as possible: old bytes stay
 * whole, readable entries survive, and the trouble is reported once or once per event. Order
 * matters throughout, since a capture sees only the lines logged while it is alive and a store
 * holds its folder's lock while it lives.
 */
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using engine::LogLevel;
using engine::PreferenceStore;
using engine::ScopedLogCapture;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened reads as an
// empty string, so whether a file exists is asked with fs::exists instead.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file but makes no folders: the parent must exist, which is why tests that
// plant a file before the first Open call create_directories themselves. The stream is flushed and
// closed on return, so a store opened next sees all the bytes.
void WriteAll(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    // Clears the folder before the test instead of after it, so the files of the last run stay on
    // disk until the same test runs again. The folder is not made here; either Open or the test
    // does that.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            // Names of parameterised tests contain slashes, which would otherwise split the name
            // into nested folders.
            if (c == '/') c = '_';
        }
        folder = fs::path(FLOCKUP_TEST_TMP) / "platform" / "prefs" / name;
        fs::remove_all(folder);
    }
    fs::path File() const { return folder / "prefs.json"; }
    fs::path Bad() const { return folder / "prefs.json.bad"; }
    // Numbers start at 1, because the first copy kept aside carries no number: the sequence is
    // prefs.json.bad, prefs.json.bad.1, prefs.json.bad.2.
    fs::path Bad(int n) const { return folder / ("prefs.json.bad." + std::to_string(n)); }
    // The temporary files of unfinished saves.
    std::vector<fs::path> Temporaries() const {
        std::vector<fs::path> found;
        // The iterator throws when the folder is missing, so this may be called only once the
        // folder exists.
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            // rfind with position 0 tests for a prefix. Its trailing dot leaves out prefs.json
            // itself, and the .tmp ending leaves out the lock, the backup and the kept copies.
            if (name.rfind("prefs.json.", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp") {
                found.push_back(e.path());
            }
        }
        return found;
    }

    fs::path folder;
};

// Writes with one store and reads with another, so that the values can only have come from the
// file. The key prefixes i., f. and s. keep the three tables apart, as "negative" is both an int
// and a float.
TEST_F(PreferenceStoreTest, ValuesSurviveAFreshInstance) {
    struct IntCase { const char* key; int value; };
    struct FloatCase { const char* key; float value; };
    struct TextCase { const char* key; std::string value; };
    const std::vector<IntCase> ints = {
        {"$curLevel", 12}, {"zero", 0}, {"negative", -7}, {"max", INT_MAX}, {"min", INT_MIN}};
    const std::vector<FloatCase> floats = {
        {"volume", 0.1f},   {"whole", 2.0f},     {"negative", -3.25f}, {"tiny", 1e-30f},
        {"max", FLT_MAX},   {"lowest", -FLT_MAX}, {"denormal", std::numeric_limits<float>::denorm_min()},
        {"third", 1.0f / 3.0f}};
    // The text with a NUL is built with its length of 3, since a plain literal would end at the
    // zero byte and test only "a".
    const std::vector<TextCase> texts = {
        {"chinese", "小鸟飞吧，再来一次！"},
        {"emoji", "\xF0\x9F\x90\xA6 bird"},
        {"empty", ""},
        {"escapes", "quote \" backslash \\ tab \t line\nend"},
        {"nul", std::string("a\0b", 3)},
        {"名字", "key in Chinese"}};

    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder));
        EXPECT_EQ(store.FilePath(), File());
        for (const auto& c : ints) store.SetInt(std::string("i.") + c.key, c.value);
        for (const auto& c : floats) store.SetFloat(std::string("f.") + c.key, c.value);
        for (const auto& c : texts) store.SetString(std::string("s.") + c.key, c.value);
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_TRUE(Temporaries().empty());
    const std::string onDisk = ReadAll(File());
    // With exceptions turned off, parse reports bad JSON by returning a discarded value, so a
    // broken file fails this check instead of throwing.
    EXPECT_FALSE(nlohmann::json::parse(onDisk, nullptr, false).is_discarded());
    EXPECT_NE(onDisk.find("小鸟飞吧"), std::string::npos) << "texts are written as UTF-8, not escaped";
    // The comma is part of the check: 0.1f widened to a double would be written as
    // 0.10000000149011612, which contains "0.1" but not "0.1,".
    EXPECT_NE(onDisk.find("0.1,"), std::string::npos) << "floats are written in their shortest form";

    ScopedLogCapture log;
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(folder));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
    // The defaults 99 and "?" occur in none of the tables, so a lost key cannot pass as a stored
    // value. The floats are compared exactly, as the round trip must not change a bit of them.
    for (const auto& c : ints) EXPECT_EQ(reopened.GetInt(std::string("i.") + c.key, 99), c.value) << c.key;
    for (const auto& c : floats) EXPECT_EQ(reopened.GetFloat(std::string("f.") + c.key, 99.0f), c.value) << c.key;
    for (const auto& c : texts) EXPECT_EQ(reopened.GetString(std::string("s.") + c.key, "?"), c.value) << c.key;
}

// Numbers convert between int and float when nothing is lost: 500.0 reads as 500, but 1.5 has a
// fraction and 3e9 is above INT_MAX, so GetInt gives its default for both. Texts are not parsed,
// so "7" is no number, and numbers are not turned into text.
TEST_F(PreferenceStoreTest, GettersReadAnotherKindOnlyWhenItHasOnePlainMeaning) {
    PreferenceStore store;
    store.SetInt("int", 5);
    store.SetFloat("float", 1.5f);
    store.SetFloat("wholeFloat", 500.0f);
    store.SetFloat("hugeFloat", 3e9f);
    store.SetString("text", "7");
    store.SetString("intLike", "3");

    // A value of another kind that cannot be read as the wanted one gives the default and one
    // warning per key, however often it is read.
    struct Case { const char* key; int wantInt; float wantFloat; std::string wantText; bool has; int warnings; };
    const std::vector<Case> cases = {
        {"int", 5, 5.0f, "def", true, 1},
        {"float", -1, 1.5f, "def", true, 1},
        {"wholeFloat", 500, 500.0f, "def", true, 1},
        {"hugeFloat", -1, 3e9f, "def", true, 1},
        {"text", -1, -1.0f, "7", true, 1},
        {"intLike", -1, -1.0f, "3", true, 1},
        {"absent", -1, -1.0f, "def", false, 0},
        {"", -1, -1.0f, "def", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ScopedLogCapture log;
        // The second round would add warnings if the store did not remember which keys it has
        // warned about. For "float" both GetInt and GetString fail in each round, four failed
        // reads in all, and still one line is expected.
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(store.GetInt(c.key, -1), c.wantInt);
            EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.wantFloat);
            EXPECT_EQ(store.GetString(c.key, "def"), c.wantText);
            EXPECT_EQ(store.HasKey(c.key), c.has);
        }
        EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), c.warnings);
        if (c.warnings > 0) {
            // Looks for the key in its quotes, which shows that the one warning names it.
            EXPECT_EQ(log.Count(std::string("\"") + c.key + "\""), c.warnings);
        }
    }
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetFloat("absent"), 0.0f);
    EXPECT_EQ(store.GetString("absent"), "");
}

TEST_F(PreferenceStoreTest, SettingReplacesAnyTypeAndDeletionsPersist) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder));
        store.SetInt("a", 1);
        store.SetFloat("a", 2.5f);
        // The key now holds 2.5, which has no int meaning. Getting -1 and not 1 shows that the
        // earlier int was replaced and not kept beside the float.
        EXPECT_EQ(store.GetInt("a", -1), -1);
        EXPECT_EQ(store.GetFloat("a"), 2.5f);
        store.SetString("a", "x");
        EXPECT_EQ(store.GetString("a"), "x");
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        store.DeleteKey("b");
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("b"));
        ASSERT_TRUE(store.Flush());
        // Compares the whole contents, so a leftover "b" or an entry made by deleting an unknown
        // key would show up here.
        EXPECT_EQ(store.Snapshot(), nlohmann::json::parse(R"({"a":"x","c":3})"));
    }
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder));
        EXPECT_EQ(store.GetString("a"), "x");
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("c"), 3);
        store.DeleteAll();
        EXPECT_TRUE(store.Snapshot().empty());
        // DeleteAll empties the values in memory; this flush is what carries the deletion to the
        // file that the next store opens.
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_TRUE(store.Snapshot().empty());
}

// Open does not merge: what was set before it is dropped even though the folder holds no file to
// read. Callers must therefore open first and set afterwards.
TEST_F(PreferenceStoreTest, OpenReplacesInMemoryValues) {
    PreferenceStore store;
    store.SetInt("memory", 1);
    ASSERT_TRUE(store.Open(folder));
    EXPECT_FALSE(store.HasKey("memory"));
}

TEST_F(PreferenceStoreTest, WithoutAFolderValuesStayInMemory) {
    ScopedLogCapture log;
    PreferenceStore store;
    store.SetInt("a", 4);
    // Having no folder counts as a mode of its own and not as a failure, so Flush succeeds and
    // logs nothing. After an Open that failed, Flush returns false instead.
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.FilePath().empty());
    EXPECT_EQ(store.GetInt("a"), 4);
    EXPECT_TRUE(log.Lines().empty());
}

// Valid JSON whose top level is not an object is treated like broken JSON. No backup exists here,
// so nothing can be restored and the store starts empty.
TEST_F(PreferenceStoreTest, AFileThatIsNoStoreGivesDefaultsAndIsKeptAsideBesideTheEarlierCopy) {
    struct Case { const char* name; std::string contents; };
    const std::vector<Case> cases = {
        {"broken JSON", "{\"a\": 1"},
        {"empty file", ""},
        {"array", "[1, 2]"},
        {"number", "42"},
        {"text", "\"a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteAll(File(), c.contents);
        // Takes the first name for a kept copy, so the new one has to go to prefs.json.bad.1.
        WriteAll(Bad(), "older bad file");

        ScopedLogCapture log;
        PreferenceStore store;
        EXPECT_TRUE(store.Open(folder));
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_TRUE(store.Snapshot().empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.Count(File().string()), 1);
        // The bad file is moved away and not copied, which leaves the name free for the next save.
        EXPECT_FALSE(fs::exists(File()));
        EXPECT_EQ(ReadAll(Bad()), "older bad file") << "an earlier copy is never replaced";
        EXPECT_EQ(ReadAll(Bad(1)), c.contents);
        EXPECT_EQ(log.Count(Bad(1).string()), 1) << "the line names the copy";

        store.SetInt("a", 2);
        ASSERT_TRUE(store.Flush());
        PreferenceStore reopened;
        reopened.Open(folder);
        EXPECT_EQ(reopened.GetInt("a"), 2);
        // Still the single line from the first Open: the save and the reopening add none, so the
        // warning does not come back at the next start.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST_F(PreferenceStoreTest, AnEntryThatCannotBeReadIsDroppedWithOneLineAndTheOthersAreKept) {
    // One byte past each bound, the smallest size that must be refused.
    const std::string bigText(PreferenceStore::kMaxTextBytes + 1, 'x');
    const std::string longKey(PreferenceStore::kMaxKeyBytes + 1, 'k');
    struct Case { const char* name; std::string entry; const char* named; };
    // The numbers lie just or far outside their types: 3000000000 is above INT_MAX (2147483647),
    // -2147483649 is one below INT_MIN, and 1e300 is far above FLT_MAX.
    const std::vector<Case> cases = {
        {"null", R"("$foo": null)", "\"$foo\" holds null"},
        {"array", R"("$foo": [1, [2, {"x": 3}]])", "\"$foo\" holds an array"},
        {"object", R"("$foo": {"a": [1], "b": {}})", "\"$foo\" holds an object"},
        {"integer too big", R"("$totalGold": 3000000000)", "\"$totalGold\" holds 3000000000"},
        {"integer too small", R"("$totalGold": -2147483649)", "\"$totalGold\" holds -2147483649"},
        {"float too big", R"("$foo": 1e300)", "\"$foo\" holds 1e300"},
        {"text too long", "\"$foo\": \"" + bigText + "\"", "\"$foo\" holds a text of"},
        {"key too long", "\"" + longKey + "\": 1", "holds a key of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The bad entry sits between sound ones, so the reader has to step over it, nested arrays
        // and objects included, and go on to $restLifeTimeSecs.
        const std::string contents =
            R"({"$curLevel": 5, "$unlockBirdIndex": "3,", )" + c.entry + R"(, "$restLifeTimeSecs": 2.5})";
        WriteAll(File(), contents);

        ScopedLogCapture log;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder));
        EXPECT_EQ(store.GetInt("$curLevel"), 5);
        EXPECT_EQ(store.GetString("$unlockBirdIndex"), "3,");
        EXPECT_EQ(store.GetFloat("$restLifeTimeSecs"), 2.5f);
        EXPECT_EQ(store.Snapshot().size(), 3u);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_EQ(log.Count(c.named), 1) << log.Lines()[0].text;
        EXPECT_EQ(ReadAll(File()), contents) << "nothing is written before a save";
        // One unusable entry does not make the file a bad one: it is valid JSON with an object on
        // top, so it is not kept aside.
        EXPECT_FALSE(fs::exists(Bad()));

        ASSERT_TRUE(store.Flush());
        // The three entries that remain take about 70 bytes plus layout, so 200 leaves room for
        // formatting but not for a long dropped text.
        EXPECT_LT(ReadAll(File()).size(), 200u) << "the dropped entry is not carried";
    }
}

// The file is written by hand to hold JSON booleans. They are converted without a log line, and
// the default of -1 tells a false read as 0 from a key that was dropped.
TEST_F(PreferenceStoreTest, BooleansAreTheWholeNumbersOneAndZero) {
    fs::create_directories(folder);
    WriteAll(File(), R"({"$foo": true, "$isNewer": false, "$curLevel": 4})");
    ScopedLogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_EQ(store.GetInt("$foo", -1), 1);
    EXPECT_EQ(store.GetInt("$isNewer", -1), 0);
    EXPECT_EQ(store.GetInt("$curLevel"), 4);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferenceStoreTest, AHugeStoreKeepsItsFirstEntriesAndNamesOnlyAFewOfTheRest) {
    fs::create_directories(folder);
    std::string contents = R"({"$curLevel": 7)";
    // With $curLevel the file holds kMaxEntries + 501 entries, so 501 are dropped. Ten of them are
    // named and the eleventh line counts the other 491. Changing the 500 or the number of named
    // entries changes those figures below.
    const size_t extra = PreferenceStore::kMaxEntries + 500;
    for (size_t i = 0; i < extra; ++i) contents += fmt::format(R"(, "junk{}": {})", i, i);
    contents += "}";
    WriteAll(File(), contents);

    ScopedLogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_EQ(store.GetInt("$curLevel"), 7);
    EXPECT_EQ(store.Snapshot().size(), PreferenceStore::kMaxEntries);
    // Ten entries named, then one line for the rest.
    EXPECT_EQ(log.Lines().size(), 11u);
    EXPECT_EQ(log.Count("past the first 1000 entries"), 10);
    EXPECT_EQ(log.Count("491 more entries"), 1);
}

TEST_F(PreferenceStoreTest, OnlyTheLastFewKeptCopiesStay) {
    fs::create_directories(folder);
    // Three more bad starts than copies kept, so the copies of starts 0, 1 and 2 must be gone at
    // the end and the later ones still there.
    const int starts = PreferenceStore::kKeptCopies + 3;
    for (int i = 0; i < starts; ++i) {
        WriteAll(File(), fmt::format("bad start {}", i));
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder));
    }
    // prefs.json.bad was the first; each later one takes the next number.
    for (int i = 0; i < starts; ++i) {
        const fs::path copy = i == 0 ? Bad() : Bad(i);
        // Names are not reused: although prefs.json.bad is deleted along the way, later copies go
        // on counting up, so the number in a name still tells which start it came from.
        if (i < starts - PreferenceStore::kKeptCopies) {
            EXPECT_FALSE(fs::exists(copy)) << copy;
        } else {
            EXPECT_EQ(ReadAll(copy), fmt::format("bad start {}", i)) << copy;
        }
    }
}

TEST_F(PreferenceStoreTest, SomethingInTheWayOfTheCopyIsLeftAndTheCopyTakesTheNextName) {
    // A folder that is not empty stands at the first copy's name, where a file cannot be renamed
    // over it. The store must neither delete it nor give up, but try the next name.
    fs::create_directories(Bad() / "in the way");
    WriteAll(File(), R"({"$curLevel": 5, "$totalGold": 500)");
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_TRUE(fs::is_directory(Bad() / "in the way"));
    EXPECT_EQ(ReadAll(Bad(1)), R"({"$curLevel": 5, "$totalGold": 500)");
}

TEST_F(PreferenceStoreTest, AFileThatCannotBeKeptAsideIsNeverOverwritten) {
    fs::create_directories(folder);
    const std::string contents = R"({"$curLevel": 5, "$totalGold": 500)";
    WriteAll(File(), contents);
    ScopedLogCapture log;
    PreferenceStore store;
    // Set before Open because keeping the file aside happens inside Open; the fail point stays set
    // through it.
    store.SetFailPointForTests(PreferenceStore::FailPoint::KeepAside);
    ASSERT_TRUE(store.Open(folder));
    // Open still succeeds, so the game can run, but saving is turned off: the next save would
    // otherwise replace the only copy of the player's data.
    EXPECT_FALSE(store.savesToDisk());
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 1);
    EXPECT_EQ(log.Count("saves nothing"), 1);
    store.SetInt("$curLevel", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadAll(File()), contents);
    EXPECT_EQ(log.Lines().size(), 1u) << "said once, at the start";
}

TEST_F(PreferenceStoreTest, WhileAnotherCopyHoldsTheFolderItsValuesAreReadAndNothingIsWritten) {
#ifdef __EMSCRIPTEN__
    // Skipping returns from the test at this point, so the lock calls below are compiled but not
    // run in the browser.
    GTEST_SKIP() << "the browser's file system has no locks: one page is one copy";
#endif
    {
        PreferenceStore first;
        ASSERT_TRUE(first.Open(folder));
        first.SetInt("$curLevel", 9);
        // This block leaves behind both prefs.json and the lock file. It has to end before the
        // lock is taken below, because a living store would still hold it.
        ASSERT_TRUE(first.Flush());
    }
    // Another process's lock: a lock on a description of its own conflicts like one.
    const int other = ::open((folder / "prefs.json.lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    // LOCK_NB makes a lock that is already held fail the test at once instead of hanging it.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    // Has the form of a temporary file that belongs to another process. While that process holds
    // the lock the file may be a save in progress, so Open must not tidy it away.
    const fs::path unfinished = folder / "prefs.json.99999-1.tmp";
    WriteAll(unfinished, "the other copy's save in progress");
    const std::string before = ReadAll(File());

    ScopedLogCapture log;
    PreferenceStore second;
    // Open returns true without the lock: values can be read and changed in memory, and only Flush
    // refuses.
    ASSERT_TRUE(second.Open(folder));
    EXPECT_EQ(second.GetInt("$curLevel"), 9);
    EXPECT_FALSE(second.savesToDisk());
    EXPECT_EQ(log.Count("another copy of the game is running"), 1);
    second.SetInt("$curLevel", 10);
    EXPECT_FALSE(second.Flush());
    EXPECT_EQ(ReadAll(File()), before);
    EXPECT_TRUE(fs::exists(unfinished)) << "another copy's unfinished save is never removed";
    ::close(other);

    // Once the other copy is gone the folder is this process's again, and what it left is tidied.
    PreferenceStore third;
    // `second` is still alive here but never got the lock, so it does not keep `third` from taking
    // it.
    ASSERT_TRUE(third.Open(folder));
    EXPECT_TRUE(third.savesToDisk());
    EXPECT_FALSE(fs::exists(unfinished));
}

// 2147483647 has no exact float, so GetFloat gives the nearest one, 2147483648. The decimal
// 3.4028235e+38 is, as a double, slightly above FLT_MAX (about 3.40282347e+38) and yet rounds to
// it as a float, so a range check has to allow for that rounding or a saved FLT_MAX could not be
// read back.
TEST_F(PreferenceStoreTest, ReadsEachJsonNumberAsItsOwnKindAndAsTheOtherWhenItMeansTheSame) {
    struct Case { const char* json; int wantInt; float wantFloat; };
    const std::vector<Case> cases = {
        {R"({"a": 3})", 3, 3.0f},
        {R"({"a": -2147483648})", INT_MIN, -2147483648.0f},
        {R"({"a": 2147483647})", INT_MAX, 2147483648.0f},
        {R"({"a": 3.0})", 3, 3.0f},
        {R"({"a": 500.0})", 500, 500.0f},
        {R"({"a": 1e2})", 100, 100.0f},
        {R"({"a": 2.5})", -1, 2.5f},
        {R"({"a": 3.4028235e+38})", -1, FLT_MAX},
        {R"({"a": -3.4028235e+38})", -1, -FLT_MAX},
    };
    fs::create_directories(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        WriteAll(File(), c.json);
        ScopedLogCapture log;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder));
        // Checked before the getters run, because reading 2.5 as an int logs a warning of its own.
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(store.GetInt("a", -1), c.wantInt);
        EXPECT_EQ(store.GetFloat("a", -1.0f), c.wantFloat);
    }
}

// The fail point stops Flush after the temporary file is written and before it is renamed over
// prefs.json, which leaves the folder as a crash at that moment would.
TEST_F(PreferenceStoreTest, CrashBeforeRenameLeavesTheOldFileWhole) {
    std::string before;
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder));
        store.SetInt("$curLevel", 3);
        store.SetString("name", "old");
        ASSERT_TRUE(store.Flush());
        before = ReadAll(File());

        store.SetInt("$curLevel", 4);
        store.SetString("name", "new");
        store.SetFailPointForTests(PreferenceStore::FailPoint::BeforeRename);
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_EQ(ReadAll(File()), before);
    ASSERT_EQ(Temporaries().size(), 1u);
    // The new values did reach the temporary file, so the old file stayed whole because the rename
    // was missing and not because nothing was written.
    EXPECT_NE(ReadAll(Temporaries()[0]).find("new"), std::string::npos);

    ScopedLogCapture log;
    PreferenceStore reopened;
    // Open reads prefs.json and removes the leftover temporary without using it. The unfinished
    // save is lost silently, as a crash is no damage to the store.
    ASSERT_TRUE(reopened.Open(folder));
    EXPECT_EQ(reopened.GetInt("$curLevel"), 3);
    EXPECT_EQ(reopened.GetString("name"), "old");
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_FALSE(fs::exists(Bad()));
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

// JSON has no form for NaN or the infinities, and its texts must be valid UTF-8. Such values are
// therefore refused when they are set, before they can spoil the file that a later Flush writes.
TEST_F(PreferenceStoreTest, RefusedValuesKeepTheOldOneAndTheFileValid) {
    struct Case { const char* name; void (*set)(PreferenceStore&); };
    const std::vector<Case> cases = {
        {"NaN", [](PreferenceStore& s) { s.SetFloat("f", std::nanf("")); }},
        {"+inf", [](PreferenceStore& s) { s.SetFloat("f", std::numeric_limits<float>::infinity()); }},
        {"-inf", [](PreferenceStore& s) { s.SetFloat("f", -std::numeric_limits<float>::infinity()); }},
        {"bad UTF-8 text", [](PreferenceStore& s) { s.SetString("f", "caf\xE9"); }},
        {"overlong UTF-8", [](PreferenceStore& s) { s.SetString("f", "\xC0\xAF"); }},
        {"surrogate", [](PreferenceStore& s) { s.SetString("f", "\xED\xA0\x80"); }},
        {"cut UTF-8", [](PreferenceStore& s) { s.SetString("f", "\xE5\xB0"); }},
        {"bad UTF-8 key", [](PreferenceStore& s) { s.SetInt("\xff", 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder));
        store.SetFloat("f", 0.5f);
        // Starts after the sound value is set, so the single line counted is the refusal.
        ScopedLogCapture log;
        c.set(store);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(store.GetFloat("f"), 0.5f);
        // Catches the bad key too: that case leaves "f" alone, so a wrongly accepted key would
        // show as a second entry.
        EXPECT_EQ(store.Snapshot().size(), 1u);
        ASSERT_TRUE(store.Flush());
        EXPECT_FALSE(nlohmann::json::parse(ReadAll(File()), nullptr, false).is_discarded());
    }
}

// Fails a save at two different steps. With a file where the folder was, no temporary can be
// created; with a filled folder at prefs.json, the temporary can be written but the rename onto it
// fails.
TEST_F(PreferenceStoreTest, FailedWritesReturnFalseWithOneLine) {
    struct Case { const char* name; bool blockTemporary; };
    const std::vector<Case> cases = {
        {"folder replaced by a file", true},
        {"final file blocked", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder));
        store.SetInt("a", 0);
        ASSERT_TRUE(store.Flush());
        if (c.blockTemporary) {
            fs::remove_all(folder);
            WriteAll(folder, "a file where the folder was");
        } else {
            fs::remove(File());
            fs::create_directories(File() / "in the way");
        }

        ScopedLogCapture log;
        store.SetInt("a", 1);
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(log.Lines().size(), 1u);
        if (c.blockTemporary) {
            EXPECT_EQ(ReadAll(folder), "a file where the folder was");
            fs::remove(folder);
        } else {
            EXPECT_TRUE(fs::is_directory(File() / "in the way"));
            // A rename that fails must also clear up its temporary file. Only a crash may leave
            // one behind, for the next Open to remove.
            EXPECT_TRUE(Temporaries().empty());
        }
    }
}

TEST_F(PreferenceStoreTest, OpenFailsWhenTheFolderCannotBeMade) {
    fs::create_directories(folder);
    WriteAll(folder / "file", "not a folder");
    ScopedLogCapture log;
    PreferenceStore store;
    // A regular file stands where the folder should be, so none can be made. This is the case
    // where Open itself returns false, unlike a held lock or a bad file.
    EXPECT_FALSE(store.Open(folder / "file"));
    EXPECT_EQ(log.Lines().size(), 1u);
    store.SetInt("a", 1);
    // Flush reports failure here because a folder was asked for and could not be had, while the
    // value set above stays readable in memory.
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.GetInt("a"), 1);
}

// The browser copies the folder to its persistent storage after each flush that wrote the file.
TEST_F(PreferenceStoreTest, TheFlushListenerHearsOfEachWrittenFlushOnly) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder));
    int heard = 0;
    std::string onDisk;
    store.SetFlushListener([&] {
        ++heard;
        // Reads the file from inside the callback, which shows what the listener finds at the
        // moment it is called.
        onDisk = ReadAll(File());
    });
    store.SetInt("$curLevel", 2);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(heard, 1);
    EXPECT_NE(onDisk.find("\"$curLevel\": 2"), std::string::npos);  // the file is in place when it hears

    store.SetFailPointForTests(PreferenceStore::FailPoint::BeforeRename);
    store.SetInt("$curLevel", 3);
    // Holds the line that the failed save logs; its contents are not checked in this test.
    ScopedLogCapture log;
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(heard, 1);

    store.SetFailPointForTests(PreferenceStore::FailPoint::None);
    // The 3 set before the failed flush is still in memory, so trying again saves it without
    // setting it once more.
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(heard, 2);
    EXPECT_NE(onDisk.find("\"$curLevel\": 3"), std::string::npos);
}

TEST(PreferenceStoreInstance, IsOneStore) {
    EXPECT_EQ(&PreferenceStore::Instance(), &PreferenceStore::Instance());
}

}  // namespace

namespace {

// A store as the game writes it, with its backup beside it.
const std::vector<std::pair<std::string, int>> kWritten = {
    {"$curLevel", 67}, {"$totalGold", 1232}, {"$curUseBird", 3}, {"$bestScores", 181}, {"$isNewer", 0}};

// An ASSERT in a helper returns from the helper alone, so the calling test goes on after a failure
// here. The store is destroyed on return, which lets the caller's own store take the folder's
// lock.
void WriteStore(const fs::path& folder) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder));
    for (const auto& [key, value] : kWritten) store.SetInt(key, value);
    store.SetString("$unlockBirdIndex", "2,5,");
    ASSERT_TRUE(store.Flush());
}

// `text` with the first `count` bytes of `what` after `after` replaced by `by`.
std::string Spoilt(std::string text, const std::string& after, const std::string& by) {
    const size_t at = text.find(after);
    EXPECT_NE(at, std::string::npos) << after;
    // Overwrites as many bytes as `by` has, so the text keeps its length and what follows stays in
    // place. Putting 1e400 where 181 stood therefore also overwrites the two bytes after the
    // number. If `after` is not found, the test is marked failed and the text comes back
    // unchanged.
    if (at != std::string::npos) text.replace(at + after.size(), by.size(), by);
    return text;
}

}  // namespace

// Whatever the damage, the result must equal what was written: entries still readable come from
// the file, the others from prefs.json.last. Half a file needs both sources; an array or an empty
// file has to take everything from the backup.
TEST_F(PreferenceStoreTest, ADamagedStoreKeepsEveryEntryItCanReadTakesTheRestFromItsBackupAndSaysSoOnce) {
    struct Case { const char* name; std::function<std::string(const std::string&)> spoil; };
    // In the flipped bit case the comma after the 2, 0x2C, becomes 0xAC. That byte cannot stand
    // alone in UTF-8, so the text is invalid although its quotes are intact.
    const std::vector<Case> cases = {
        {"a number out of range", [](const std::string& t) { return Spoilt(t, "\"$bestScores\": ", "1e400"); }},
        {"an invalid UTF-8 byte", [](const std::string& t) { return Spoilt(t, "\"$unlockBirdIndex\": \"", "\xff"); }},
        {"one flipped high bit in a text", [](const std::string& t) { return Spoilt(t, "\"$unlockBirdIndex\": \"2", "\xac"); }},
        {"one flipped bit in a quote", [](const std::string& t) { return Spoilt(t, "\"$totalGold", "\x22\x23"); }},
        {"cut in half", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
        {"no object", [](const std::string&) { return std::string("[1, 2]"); }},
        {"empty", [](const std::string&) { return std::string(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        WriteStore(folder);
        ASSERT_EQ(ReadAll(folder / PreferenceStore::kBackupName), ReadAll(File())) << "the backup is the store";
        // Only prefs.json is spoilt. The backup beside it stays as the save left it, which is what
        // makes a full restore possible.
        const std::string damaged = c.spoil(ReadAll(File()));
        WriteAll(File(), damaged);

        ScopedLogCapture log;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder));
        // The default of -1 matters for $isNewer, whose stored value is 0: a default of 0 would
        // hide its loss.
        for (const auto& [key, value] : kWritten) EXPECT_EQ(store.GetInt(key, -1), value) << key;
        EXPECT_EQ(store.GetString("$unlockBirdIndex"), "2,5,");
        EXPECT_EQ(log.Count("restored from prefs.json.last"), 1);
        EXPECT_EQ(ReadAll(Bad()), damaged) << "the damaged file is kept aside whole";
        // restored and saved at once: the next start finds a whole store
        PreferenceStore reopened;
        ASSERT_TRUE(reopened.Open(folder));
        EXPECT_EQ(reopened.GetInt("$curLevel"), 67);
        EXPECT_FALSE(fs::exists(Bad(1))) << "the restored store is whole";
        const std::string notice = store.TakeNotice();
        EXPECT_NE(notice.find("restored"), std::string::npos) << notice;
        // Taking the notice also clears it, so a caller may ask again and again without showing
        // the message twice.
        EXPECT_EQ(store.TakeNotice(), "") << "told once";
    }
}

TEST_F(PreferenceStoreTest, WithoutABackupADamagedStoreKeepsEveryWholeLineItCanRead) {
    fs::create_directories(folder);
    // Two whole lines are sound, $curLevel and $totalGold. Between and after them stand a number
    // too big for a double, a text with an invalid byte, and a last line with neither a comma nor
    // a closing brace.
    const std::string text = "{\n  \"$curLevel\": 9,\n  \"$junk\": 1e400,\n  \"$name\": \"caf\xff\",\n"
                             "  \"$totalGold\": 777,\n  \"$curScores\": 12";
    WriteAll(File(), text);
    ScopedLogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_EQ(store.GetInt("$curLevel"), 9);
    EXPECT_EQ(store.GetInt("$totalGold"), 777);
    EXPECT_FALSE(store.HasKey("$junk"));
    EXPECT_FALSE(store.HasKey("$name"));
    EXPECT_FALSE(store.HasKey("$curScores")) << "an unfinished last line may be cut: 12 of 120";
    EXPECT_EQ(ReadAll(Bad()), text);
    // The count is of the entries recovered, the 9 and the 777, and not of those lost.
    EXPECT_EQ(store.TakeNotice(), "Your saved progress was damaged: 2 of its entries could be restored");
    // the one-line form keeps what comes before the damage
    WriteAll(File(), R"({"$isNewer":0,"$totalGold":777,"$curLevel":9,"x":1e400})");
    PreferenceStore oneLine;
    // The first store saved what it recovered at once, and that left a backup. It has to go, or
    // the values below could come from it instead of from the damaged line.
    fs::remove(folder / PreferenceStore::kBackupName);
    ASSERT_TRUE(oneLine.Open(folder));
    EXPECT_EQ(oneLine.GetInt("$curLevel"), 9);
    EXPECT_EQ(oneLine.GetInt("$totalGold"), 777);
}

TEST_F(PreferenceStoreTest, TheStoreHasATotalSizeBound) {
    ScopedLogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder));
    const std::string big(PreferenceStore::kMaxTextBytes - 100, 'x');
    // The keys have six characters, so one entry is big.size() + 6 bytes of key and text. Dividing
    // by two bytes more per entry leaves a little room, and `fit` entries stay within the bound
    // while one more of that size is refused.
    const size_t fit = PreferenceStore::kMaxTotalBytes / (big.size() + 8);
    for (size_t i = 0; i < fit; ++i) store.SetString(fmt::format("k{:05d}", i), big);
    EXPECT_TRUE(log.Lines().empty());
    store.SetString("one too many", big);
    EXPECT_FALSE(store.HasKey("one too many"));
    EXPECT_EQ(log.Count("past 1048576 bytes"), 1);
    store.SetString("k00000", "small");  // a smaller value always fits
    EXPECT_EQ(store.GetString("k00000"), "small");
    ASSERT_TRUE(store.Flush());
    // The file may be larger than the bound itself, since JSON adds quotes, commas and line
    // layout; 64 KiB is allowed for those.
    EXPECT_LT(fs::file_size(File()), PreferenceStore::kMaxTotalBytes + 64 * 1024);

    // a file past the bound is read up to it
    std::string text = "{";
    for (size_t i = 0; i < fit + 5; ++i) text += fmt::format("\"t{:05d}\": \"{}\",\n", i, big);
    text += "\"$curLevel\": 4}\n";
    WriteAll(File(), text);
    ScopedLogCapture reading;
    PreferenceStore reread;
    ASSERT_TRUE(reread.Open(folder));
    // Of the fit + 5 long texts the last five are dropped, but reading goes on after them, and the
    // short $curLevel at the end still fits. That makes the one entry on top of `fit`.
    EXPECT_EQ(reread.Snapshot().size(), fit + 1);
    EXPECT_EQ(reread.GetInt("$curLevel"), 4);
    EXPECT_GE(reading.Count("past the store's first 1048576 bytes"), 1);
}

TEST_F(PreferenceStoreTest, AFailedSaveIsNoticedOnceUntilASaveWorksAgain) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder));
    // A save that works leaves no notice, so the one taken further down can only come from the
    // failures.
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(store.TakeNotice(), "");
    fs::remove(File());
    fs::create_directories(File() / "in the way");
    ScopedLogCapture log;
    // Nothing was changed between these calls, yet each one tries again and logs its failure. The
    // notice for the player covers all three.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Count("preferences not saved"), 3) << "the log has each";
    EXPECT_EQ(store.TakeNotice(), "Your progress could not be saved");
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.TakeNotice(), "") << "the player is told once";
    fs::remove_all(File());
    // A save that works arms the notice again. Without it the failure below would count as part of
    // the same trouble and stay silent.
    ASSERT_TRUE(store.Flush());
    fs::remove(File());
    fs::create_directories(File() / "in the way");
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.TakeNotice(), "Your progress could not be saved") << "a new failure after a save that worked";
}

#ifndef __EMSCRIPTEN__
// Names in the folder that something else has taken: a link to a file outside, a FIFO. The store
// never writes through them, never blocks on them, and never leaves prefs.json a link.
TEST_F(PreferenceStoreTest, PlantedLinksAndFifosAtTheTemporaryNamesAreNeverOpened) {
    fs::create_directories(folder);
    const fs::path outside = folder.parent_path() / (folder.filename().string() + "-outside");
    // This folder lies beside the test's own, so SetUp does not clear it and remains of an earlier
    // run have to be removed here.
    fs::remove_all(outside);
    fs::create_directories(outside);
    WriteAll(outside / "victim", "untouched");
    // the next names this process's store takes: prefs.json.<pid>-1.tmp, -2, …
    auto tmp = [&](int n) { return folder / fmt::format("prefs.json.{}-{}.tmp", static_cast<long>(::getpid()), n); };
    // Each planted name catches a different mistake. Writing through the first link would change
    // `victim`, creating through the second would make `new` outside the folder, and opening the
    // FIFO for writing would block until someone reads from it.
    fs::create_symlink(outside / "victim", tmp(1));
    fs::create_symlink(outside / "new", tmp(2));
    ASSERT_EQ(::mkfifo(tmp(3).c_str(), 0644), 0);
    fs::create_symlink(outside / "new", folder / PreferenceStore::kBackupName);

    PreferenceStore store;
    ASSERT_TRUE(store.Open(folder));
    // A FIFO found at Open is no temporary of an earlier run to remove.
    ASSERT_TRUE(fs::is_fifo(tmp(3)));
    store.SetInt("$curLevel", 8);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(ReadAll(outside / "victim"), "untouched");
    EXPECT_FALSE(fs::exists(outside / "new"));
    // Were a planted link used as the temporary file, the rename would move the link itself to
    // prefs.json, and later saves and reads would go wherever it points.
    EXPECT_FALSE(fs::is_symlink(File()));
    EXPECT_TRUE(fs::is_regular_file(File()));
    EXPECT_FALSE(fs::is_symlink(folder / PreferenceStore::kBackupName)) << "the link is replaced, not followed";
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(folder));
    EXPECT_EQ(reopened.GetInt("$curLevel"), 8);
}

// Without the lock the store cannot tell whether another copy is running, so it acts as if one
// were: it reads the saved values and refuses to write.
TEST_F(PreferenceStoreTest, ACopyThatCannotTakeTheLockSavesNothingAsASecondCopy) {
    struct Case { const char* name; std::function<void(const fs::path& lock, const fs::path& outside)> plant; };
    const std::vector<Case> cases = {
        {"a folder at the lock's name", [](const fs::path& lock, const fs::path&) { fs::create_directories(lock); }},
        {"a dangling link at the lock's name",
         [](const fs::path& lock, const fs::path& outside) { fs::create_symlink(outside / "lock", lock); }},
        {"a FIFO at the lock's name", [](const fs::path& lock, const fs::path&) { ::mkfifo(lock.c_str(), 0644); }},
    };
    const fs::path outside = folder.parent_path() / (folder.filename().string() + "-outside");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::remove_all(outside);
        fs::create_directories(outside);
        WriteStore(folder);
        const std::string before = ReadAll(File());
        // WriteStore left a real lock file behind; it has to go before something else can be
        // planted under its name. The saved store itself stays in place.
        fs::remove(folder / "prefs.json.lock");
        c.plant(folder / "prefs.json.lock", outside);

        ScopedLogCapture log;
        PreferenceStore store;
        ASSERT_TRUE(store.Open(folder));
        EXPECT_FALSE(store.savesToDisk());
        // The reason differs from the case of a lock held by another copy, so the player is not
        // told that a second game is running.
        EXPECT_EQ(store.notSavingReason(), "its save folder cannot be locked");
        EXPECT_EQ(log.Count("saves nothing, as a second copy would"), 1);
        EXPECT_EQ(store.GetInt("$curLevel"), 67) << "it plays with what is saved";
        store.SetInt("$curLevel", 1);
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(ReadAll(File()), before);
        // Only the dangling link can fail this check: opening it with permission to create would
        // follow it and make the lock file in `outside`.
        EXPECT_FALSE(fs::exists(outside / "lock")) << "nothing is created outside the folder";
    }
}
#endif
