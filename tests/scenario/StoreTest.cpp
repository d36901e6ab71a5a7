// The preference store and the two tables as a player's machine has them: odd entries, files that
// are no store, copies kept aside, values no game reaches, two copies of the game on one folder,
// damaged and huge tables. Everything goes through the real binary.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using nlohmann::json;
using scenario::CountLines;
using scenario::PlayFromTitle;
using scenario::ReadJson;
using scenario::Script;
using scenario::Workdir;
namespace fs = std::filesystem;

// Bytes come back exactly as stored, with no newline translation, so they can be compared with the
// text a test wrote. A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path Data(const fs::path& dir) { return dir / "data"; }
fs::path Prefs(const fs::path& dir) { return Data(dir) / "prefs.json"; }

// Takes raw text instead of json so that a test can store what no serializer would write: a
// cut-off object, an empty file, a whole number spelled 5.0. The stream is a temporary and closes
// at the end of its statement, so the file is complete before the game starts.
void WritePrefsText(const fs::path& dir, const std::string& text) {
    fs::create_directories(Data(dir));
    std::ofstream(Prefs(dir), std::ios::binary) << text;
}

// An overlay of the game's resources under dir/overlay: `file` (e.g. "Config/config.csv") with `text`.
fs::path Overlay(const fs::path& dir, const std::string& file, const std::string& text) {
    // The returned path is the overlay's root, not the file in it; callers hand it to the game
    // with --assets.
    const auto overlay = dir / "overlay";
    fs::create_directories((overlay / file).parent_path());
    std::ofstream(overlay / file, std::ios::binary) << text;
    return overlay;
}

// Each row below this header needs eight cells in this order: the ID, five segments, the weight
// and the difficulty level.
constexpr const char* kBarrierHeader = "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n";

// A barrier table whose segments place nothing: the finish is reached some 10 s after the title when
// a few calls keep the player's bird up.
fs::path EmptyCourse(const fs::path& dir) {
    // The cell is repeated for the five Param columns, followed by weight 1 and DifficultLevel 0.
    // Rows 101, 201 and 301 share it, so whichever of them is picked, the course stays empty.
    const std::string nothing = "20|0;-20|0";
    const std::string row = fmt::format("{0},{0},{0},{0},{0},1,0\n", nothing);
    return Overlay(dir, "Config/Barrier.csv",
                   std::string(kBarrierHeader) + "100,0,0,0,0,0,1,0\n101," + row + "201," + row + "301," + row);
}

// Adds to the caller's script and returns the same object, so further steps can be chained. The
// first tap at 2 s comes one second after the start; callers must place their own steps after the
// last one at 8 s.
Script& FlyToTheFinish(Script& s) {
    s.At(1, "tap startClick");
    for (double t : {2.0, 2.3, 2.6, 5.0, 8.0}) s.At(t, "tap callButton");
    return s;
}

// The title, then the first moments of play, dumped.
json StartAndPlay(const fs::path& dir, std::vector<std::string> extra = {}, scenario::Result* result = nullptr) {
    // The run ends at 3.1 s, just after the last dump at 3 s; moving that dump later means raising
    // --seconds too. A non-zero exit code is only an EXPECT, so the function still returns
    // whatever was read, and callers check for an object themselves.
    Script s;
    s.Dump(0.5, dir / "title.json").At(1, "tap startClick").Dump(3, dir / "playing.json");
    extra.insert(extra.end(), {"--seconds", "3.1"});
    const auto r = PlayFromTitle(dir, s.Text(), extra);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (result) *result = r;
    return ReadJson(dir / "playing.json");
}

// Converted values are 5.0 to 5, 0.0 to false and the list text "3," to the single entry "3".
// Refused are the array, the text "7" for a number, and 3000000000, which is above the int limit
// of 2147483647.
TEST(Store, OneOddEntryCostsOnlyThatEntryAndAWrongKindWithOnePlainMeaningIsRead) {
    const auto dir = Workdir("store-odd-entries");
    WritePrefsText(dir, R"({"$isNewer": 0, "$curLevel": 5.0, "$totalGold": 500, "$unlockBirdIndex": "3,",
        "$curUseBird": 3, "$bestScores": 150, "$foo": true, "$bar": [1, {"x": null}], "$gems": "7",
        "$lifes": 3000000000, "$enableSound": 0.0})");
    scenario::Result r;
    const json playing = StartAndPlay(dir, {}, &r);
    // Has to stop the test here: the value is const, and indexing anything but an object by key
    // would throw instead of reporting the game's output.
    ASSERT_TRUE(playing.is_object()) << r.err;
    EXPECT_EQ(playing["player"]["curLevel"], 5);
    EXPECT_EQ(playing["player"]["totalGold"], 500);
    EXPECT_EQ(playing["player"]["curUseBird"], 3);
    EXPECT_EQ(playing["player"]["bestScores"], 150);
    EXPECT_EQ(playing["player"]["unlocked"], json::array({"3"}));
    EXPECT_EQ(playing["settings"]["enableSound"], false);
    EXPECT_EQ(playing["hud"]["prevLevel"], "5");
    // Each entry that cannot be used is named once; nothing is set aside.
    EXPECT_EQ(CountLines(r.err, "\"$bar\" holds an array"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "\"$lifes\" holds 3000000000"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "\"$gems\" holds a text \"7\""), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "$foo"), 0) << "true is the whole number 1";
    EXPECT_FALSE(fs::exists(Data(dir) / "prefs.json.bad"));
}

TEST(Store, EveryBadStartKeepsItsOwnCopyOfTheFile) {
    const auto dir = Workdir("store-copies");
    const std::vector<std::string> bad = {R"({"$curLevel": 5, "$totalGold": 500)", "[]", ""};
    for (size_t i = 0; i < bad.size(); ++i) {
        WritePrefsText(dir, bad[i]);
        const auto r = scenario::Play(dir, "", {"--seconds", "0.2"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(CountLines(r.err, "; kept as " + (Data(dir) / "prefs.json.bad").string()), 1) << r.err;
        EXPECT_TRUE(ReadJson(Prefs(dir)).is_object()) << "a new store is written";
    }
    EXPECT_EQ(ReadAll(Data(dir) / "prefs.json.bad"), bad[0]);
    EXPECT_EQ(ReadAll(Data(dir) / "prefs.json.bad.1"), bad[1]);
    EXPECT_EQ(ReadAll(Data(dir) / "prefs.json.bad.2"), bad[2]);
}

TEST(Store, SomethingInThePlaceOfTheCopyNeitherStopsTheCopyNorLosesTheFile) {
    const auto dir = Workdir("store-copy-blocked");
    // A directory with something in it cannot be replaced by a plain rename or removed like a
    // file, so the name prefs.json.bad is really taken and the copy has to go to .bad.1.
    fs::create_directories(Data(dir) / "prefs.json.bad" / "something");
    // The trailing comma makes this invalid JSON although the rest of it looks like a store.
    const std::string unreadable = R"({"$curLevel": 5, "$totalGold": 500,)";
    WritePrefsText(dir, unreadable);
    const auto r = scenario::Play(dir, "", {"--seconds", "0.2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(Data(dir) / "prefs.json.bad.1"), unreadable);
    EXPECT_TRUE(fs::is_directory(Data(dir) / "prefs.json.bad" / "something"));
}

TEST(Store, ValuesNoGameReachesAreRepairedAtLoadWithOneLine) {
    // Each case spoils one entry and leaves the other out, so the expected level and skin are both
    // 1: one from the repair, one from the default. `key` is the entry that stderr must name on
    // exactly one line.
    struct Case {
        const char* name;
        json prefs;
        const char* key;
        int level;
        int skin;
    };
    const Case cases[] = {
        {"level 0", {{"$curLevel", 0}}, "$curLevel", 1, 1},
        {"level -5", {{"$curLevel", -5}}, "$curLevel", 1, 1},
        {"skin 0", {{"$curUseBird", 0}}, "$curUseBird", 1, 1},
        {"skin 99", {{"$curUseBird", 99}}, "$curUseBird", 1, 1},
        {"skin -1", {{"$curUseBird", -1}}, "$curUseBird", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = std::string("store-range-") + c.name;
        // The case name becomes part of a folder name, so its spaces turn into dashes: "level -5"
        // gives store-range-level--5.
        for (char& ch : name) ch = ch == ' ' ? '-' : ch;
        const auto dir = Workdir(name);
        json prefs = c.prefs;
        prefs["$isNewer"] = 0;
        WritePrefsText(dir, prefs.dump());
        scenario::Result r;
        const json playing = StartAndPlay(dir, {}, &r);
        ASSERT_TRUE(playing.is_object()) << r.err;
        EXPECT_EQ(playing["player"]["curLevel"], c.level);
        EXPECT_EQ(playing["player"]["curUseBird"], c.skin);
        EXPECT_EQ(playing["hud"]["prevLevel"], std::to_string(c.level));
        // The level shown as next follows from the repaired value, not the stored one: a stored -5
        // gives 1 and 2 here, not -5 and -4.
        EXPECT_EQ(playing["hud"]["nextLevel"], std::to_string(c.level + 1));
        EXPECT_EQ(CountLines(r.err, c.key), 1) << r.err;
        EXPECT_EQ(CountLines(r.err, "GameMgr: no"), 0) << "no bird without its look";
    }
}

// The HUD normally shows the level and the level plus one, but INT_MAX + 1 does not fit an int.
// The pair is therefore expected one lower, 2147483646 and 2147483647, and the course must still
// have obstacles.
TEST(Store, TheHighestLevelPlaysAndShowsItsNextLevel) {
    const auto dir = Workdir("store-level-max");
    WritePrefsText(dir, json{{"$isNewer", 0}, {"$curLevel", INT_MAX}}.dump());
    scenario::Result r;
    const json playing = StartAndPlay(dir, {}, &r);
    ASSERT_TRUE(playing.is_object()) << r.err;
    EXPECT_EQ(playing["state"], "Playing");
    EXPECT_EQ(playing["hud"]["prevLevel"], std::to_string(INT_MAX - 1));
    EXPECT_EQ(playing["hud"]["nextLevel"], std::to_string(INT_MAX));
    EXPECT_GT(playing["course"]["obstacles"].get<int>(), 0);
}

TEST(Store, GoldNearTheLargestWholeNumberStaysThereAtAFinish) {
    const auto dir = Workdir("store-gold-max");
    const auto overlay = EmptyCourse(dir);
    // One below the limit, so a reward of 2 or more would pass it. Level 4 is an ordinary level
    // whose step to 5 shows that the finish was counted.
    WritePrefsText(dir, json{{"$isNewer", 0}, {"$totalGold", INT_MAX - 1}, {"$curLevel", 4}}.dump());
    Script s;
    FlyToTheFinish(s).At(12, "tap cancelButton").Dump(19.5, dir / "result.json").At(20, "tap continueButton");
    s.Dump(22.5, dir / "next.json");
    const auto r = PlayFromTitle(dir, s.Text(), {"--assets", overlay.string(), "--seconds", "22.6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A reward of exactly 1 would reach INT_MAX by plain addition and prove nothing about the
    // limit, hence more than 1.
    ASSERT_GT(ReadJson(dir / "result.json")["player"]["curGold"].get<int>(), 1) << "the finish paid";
    const json prefs = ReadJson(Prefs(dir));
    EXPECT_EQ(prefs["$totalGold"], INT_MAX);
    EXPECT_EQ(prefs["$curLevel"], 5);
}

TEST(Store, AHugeUnknownEntryIsNotCarriedIntoTheNextSave) {
    const auto dir = Workdir("store-huge-entry");
    // Eight MiB, far above the 4096 bytes allowed for the saved file below, so the size check
    // cannot pass if the text is carried along. The known entries stand on both sides of it, which
    // shows that reading goes on after the huge one.
    const std::string huge(8 * 1024 * 1024, 'x');
    WritePrefsText(dir, R"({"$isNewer": 0, "$curLevel": 6, "$junk": ")" + huge + R"(", "$totalGold": 40})");
    Script s;
    // The sound switch is what triggers a save here; without the tap the file could still be the
    // one written by the test.
    s.At(0.5, "tap soundToggle").Dump(1, dir / "title.json");
    const auto r = PlayFromTitle(dir, s.Text(), {"--seconds", "1.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Failure output is cut to 2000 characters in case the game printed the huge text itself.
    EXPECT_EQ(CountLines(r.err, "\"$junk\" holds a text of"), 1) << r.err.substr(0, 2000);
    const json title = ReadJson(dir / "title.json");
    EXPECT_EQ(title["player"]["curLevel"], 6);
    EXPECT_EQ(title["player"]["totalGold"], 40);
    EXPECT_LT(fs::file_size(Prefs(dir)), 4096u) << "the save after the switch wrote the store without it";
    EXPECT_FALSE(ReadJson(Prefs(dir)).contains("$junk"));
}

// ---- two copies of the game on one data folder

// Starts the game in the background with `args`, its output in dir; the process id.
pid_t Start(const fs::path& dir, const std::vector<std::string>& args) {
    // The binary's path comes first because it serves both as the program to execute and as
    // argv[0].
    std::vector<std::string> all{FLOCKUP_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    const std::string out = (dir / "stdout.txt").string();
    const std::string err = (dir / "stderr.txt").string();
    // Returns 0 in the child, the child's id in the parent and -1 on failure, which the caller has
    // to check. The caller also owns the child and must end it and wait for it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Leaves with _exit, not exit, so the child does not run the test program's exit handlers
        // or flush its copied output buffers.
        if (in < 0 || o < 0 || e < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        // execv wants an array of mutable char pointers closed by a null pointer. These point into
        // the strings of `all`, which must stay alive and unchanged until the call.
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Waits up to `seconds` of real time for `file` to appear, or for the process to end.
bool WaitFor(const fs::path& file, pid_t pid, double seconds) {
    // A steady clock keeps the deadline right even if the system time is changed during the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(file)) return true;
        int status = 0;
        // With WNOHANG the call gives 0 while the child runs and its id once it has ended. The
        // file is looked up again because it may have appeared between the check above and the
        // end. This call also reaps the child, so its id must not be used after that.
        if (::waitpid(pid, &status, WNOHANG) == pid) return fs::exists(file);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The order carries the test: the first copy must be up before the second starts, the store is
// read while the first is still at work, and only then is the first killed and the folder tried
// once more.
TEST(Store, TwoCopiesOnOneFolderNeverLeaveAnEmptyStoreAndTheSecondSavesNothing) {
    const auto root = Workdir("store-two-copies");
    const auto data = root / "data";
    fs::create_directories(root / "first");
    fs::create_directories(root / "second");
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << json{{"$isNewer", 0}, {"$curLevel", 3}, {"$totalGold", 70}}.dump();

    // The first copy flips the sound switch, which saves at once, again and again for a long while.
    Script first;
    first.Dump(0.5, root / "first" / "ready.json");
    // The last tap falls at 0.6 + 3999 * 0.05 = 200.55 s of script time, so saving goes on while
    // the second copy runs and the store is read.
    for (int i = 0; i < 4000; ++i) first.At(0.6 + i * 0.05, "tap soundToggle");
    // Start launches the binary directly, so the script's times are shifted by the loading hold
    // here.
    std::ofstream(root / "first" / "script.txt") << scenario::ShiftScript(first.Text(), scenario::kLoadingHold);
    const pid_t a = Start(root / "first", {"--headless", "--seed", "7", "--data-dir", data.string(), "--script",
                                           (root / "first" / "script.txt").string(), "--seconds", "260"});
    ASSERT_GT(a, 0);
    // The dump proves that the first copy is past loading. Starting the second one earlier would
    // leave open which of them gets the folder.
    ASSERT_TRUE(WaitFor(root / "first" / "ready.json", a, 60)) << ReadAll(root / "first" / "stderr.txt");

    // The second copy starts while the first one saves, reads the store and tries to save too.
    Script second;
    second.Dump(0.5, root / "second" / "title.json").At(0.7, "tap soundToggle").At(0.9, "tap soundToggle");
    second.At(1.1, "tap soundToggle");
    const auto r = PlayFromTitle(root / "second", second.Text(), {"--data-dir", data.string(), "--seconds", "1.5"});
    // The folder is the first copy's; meanwhile the store on disk is whole whenever it is read.
    int reads = 0;
    for (; reads < 300; ++reads) {
        const json onDisk = ReadJson(data / "prefs.json");
        ASSERT_TRUE(onDisk.is_object()) << "read " << reads << ": " << ReadAll(data / "prefs.json");
        // Level and gold are changed by neither script, so every complete save holds 3 and 70. The
        // default 0 turns a missing entry into a failed comparison instead of an exception.
        ASSERT_EQ(onDisk.value("$curLevel", 0), 3) << onDisk.dump();
        ASSERT_EQ(onDisk.value("$totalGold", 0), 70) << onDisk.dump();
    }
    int status = 0;
    // Must be asked before the kill, which would hide an early end. The result is asserted only
    // after the child is killed and reaped, so a failure at that point leaves no process behind.
    const bool firstStillRunning = ::waitpid(a, &status, WNOHANG) == 0;
    ::kill(a, SIGKILL);
    ::waitpid(a, &status, 0);
    ASSERT_TRUE(firstStillRunning) << "the first copy ended before the second was done: "
                                   << ReadAll(root / "first" / "stderr.txt");

    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "another copy of the game is running"), 1) << r.err;
    // The second copy says once that it is not alone; its three taps on the sound switch add no
    // complaint about a failed save.
    EXPECT_EQ(CountLines(r.err, "preferences not saved"), 0) << r.err;
    const json title = ReadJson(root / "second" / "title.json");
    EXPECT_EQ(title["player"]["curLevel"], 3) << "the second copy read the saved store";
    EXPECT_EQ(title["player"]["totalGold"], 70);
    EXPECT_EQ(CountLines(ReadAll(root / "first" / "stderr.txt"), "preferences not saved"), 0);
    EXPECT_EQ(CountLines(ReadAll(root / "first" / "stderr.txt"), "another copy"), 0);

    // Killed mid-run, the first copy left a whole store; the next copy has the folder to itself.
    EXPECT_TRUE(ReadJson(data / "prefs.json").is_object());
    // Runs in the second copy's work folder but on the shared data folder. Its tap makes it save,
    // so it has to be able to take over what the killed copy held.
    const auto again = PlayFromTitle(root / "second", "0.5 tap soundToggle\n", {"--data-dir", data.string(),
                                                                              "--seconds", "1"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(CountLines(again.err, "another copy"), 0) << again.err;
    for (const auto& e : fs::directory_iterator(data)) {
        EXPECT_NE(e.path().extension(), ".tmp") << "an unfinished save of the killed copy was left: " << e.path();
    }
}

// ---- the shop table

TEST(Store, AShopRowThatCannotBeOfferedIsSkippedWithOneLineAndTheShopOffersTheRest) {
    const std::pair<const char*, const char*> cases[] = {{"2147483648", "2147483648,Huge,Free,0"},
                                                         {"negative", "-5,Huge,Free,0"},
                                                         {"twice", "1,Twice,Free,0"},
                                                         {"zero", "0,Huge,Free,0"},
                                                         {"letter", "x,Huge,Free,0"},
                                                         {"short", "5,Short"}};
    for (const auto& [name, row] : cases) {
        SCOPED_TRACE(row);
        const auto dir = Workdir(std::string("store-shop-id-") + name);
        const auto overlay = Overlay(dir, "Config/config.csv",
                                     fmt::format("ID,Name,Type,Price\n1,Sparrow,Free,0\n{}\n3,Robin,Gold,30\n", row));
        WritePrefsText(dir, json{{"$isNewer", 0}, {"$totalGold", 60}}.dump());
        Script s;
        s.At(0.5, "tap shopButton").Dump(1, dir / "shop.json").At(1.2, "tap 3").At(1.6, "tap shopButton");
        s.Dump(2, dir / "again.json").At(2.2, "tap 3").Dump(2.6, dir / "after.json");
        const auto r = PlayFromTitle(dir, s.Text(), {"--assets", overlay.string(), "--seconds", "2.7"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Read once per load: its line comes once.
        EXPECT_EQ(CountLines(r.err, "Config/config line 3"), 1) << r.err;
        const json shop = ReadJson(dir / "shop.json")["shop"];
        ASSERT_EQ(shop.size(), 2u) << shop.dump();
        EXPECT_EQ(shop[0]["ID"], "1");
        EXPECT_EQ(shop[1]["ID"], "3");
        EXPECT_EQ(shop[1]["badge"], "gold");
        // Bought once, owned from then on, never charged again.
        EXPECT_EQ(ReadJson(dir / "again.json")["shop"][1]["badge"], "have");
        EXPECT_EQ(ReadJson(dir / "after.json")["player"]["totalGold"], 30);
        EXPECT_EQ(ReadJson(dir / "after.json")["player"]["curUseBird"], 3);
    }
}

TEST(Store, SkinNumbersFarApartAreOfferedBoughtAndKeptAcrossARestart) {
    const auto dir = Workdir("store-shop-sparse");
    const auto overlay = Overlay(dir, "Config/config.csv",
                                 "ID,Name,Type,Price\n1,Sparrow,Free,0\n2,Dove,Free,0\n5000,Crow,Gold,30\n"
                                 "2147483647,Max,Gold,20\n");
    WritePrefsText(dir, json{{"$isNewer", 0}, {"$totalGold", 60}}.dump());
    // The two far skins bought, the last chosen and played with: it has no pictures of its own.
    Script s;
    s.At(0.5, "tap shopButton").Dump(1, dir / "shop.json").At(1.2, "tap 2147483647").At(1.5, "tap shopButton");
    s.At(1.8, "tap 5000").At(2.1, "tap startClick").Dump(4, dir / "playing.json");
    const auto r = PlayFromTitle(dir, s.Text(), {"--assets", overlay.string(), "--seconds", "4.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json shop = ReadJson(dir / "shop.json")["shop"];
    ASSERT_EQ(shop.size(), 4u) << shop.dump();
    const char* ids[] = {"1", "2", "5000", "2147483647"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(shop[i]["ID"], ids[i]);
    EXPECT_EQ(shop[3]["badge"], "gold");
    const json playing = ReadJson(dir / "playing.json");
    EXPECT_EQ(playing["state"], "Playing") << playing.dump().substr(0, 2000);
    EXPECT_EQ(playing["player"]["curUseBird"], 5000);
    EXPECT_EQ(playing["player"]["totalGold"], 10);
    EXPECT_EQ(CountLines(r.err, "asset not found: Sprite/skins/5000/fly0"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "$curUseBird"), 0) << r.err;

    // The next start keeps both and the choice; a skin owned is chosen again for nothing.
    Script again;
    again.At(0.5, "tap shopButton").Dump(1, dir / "again.json").At(1.2, "tap 2147483647").Dump(1.5, dir / "chosen.json");
    const auto restart = PlayFromTitle(dir, again.Text(), {"--assets", overlay.string(), "--seconds", "1.6"});
    ASSERT_EQ(restart.exitCode, 0) << restart.err;
    const json owned = ReadJson(dir / "again.json");
    EXPECT_EQ(owned["player"]["curUseBird"], 5000);
    EXPECT_EQ(owned["player"]["unlocked"], json::array({"2147483647", "5000"}));
    EXPECT_EQ(owned["shop"][2]["badge"], "have");
    EXPECT_EQ(owned["shop"][3]["badge"], "have");
    const json chosen = ReadJson(dir / "chosen.json")["player"];
    EXPECT_EQ(chosen["curUseBird"], 2147483647);
    EXPECT_EQ(chosen["totalGold"], 10);
}

TEST(Store, AHugeShopTableOffersAHundredSkinsWithAFewLines) {
    const auto dir = Workdir("store-shop-huge");
    std::string table = "ID,Name,Type,Price\n";
    // Every row is well formed and has its own ID, so it is the sheer number of rows that is
    // tested.
    for (int i = 1; i <= 100000; ++i) table += fmt::format("{},Bird,Gold,{}\n", i, i);
    const auto overlay = Overlay(dir, "Config/config.csv", table);
    WritePrefsText(dir, json{{"$isNewer", 0}}.dump());
    Script s;
    s.At(0.5, "tap shopButton").Dump(1.5, dir / "shop.json");
    const auto r = PlayFromTitle(dir, s.Text(), {"--assets", overlay.string(), "--seconds", "1.6"});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    EXPECT_EQ(ReadJson(dir / "shop.json")["shop"].size(), 100u);
    // 99,900 rows are not offered, yet the log stays at 11 lines that mention the table, so
    // reporting is bounded as well as the shop.
    EXPECT_EQ(CountLines(r.err, "Config/config"), 11) << r.err.substr(0, 2000);
}

// ---- the barrier table

TEST(Store, ALevelPastTheTablesRangeLaysTheHardestCourseItMakes) {
    // The easy rows have weight 50 against 1 for the hard ones, so by these weights alone a hard
    // pick would be rare. Hard picks throughout show that the level's difficulty outweighs them,
    // even at levels where the arithmetic could overflow an int.
    const auto dir = Workdir("store-level-huge");
    // In every head an easy row of empty segments and a hard row of clouds.
    const std::string rows = std::string(kBarrierHeader) + "100,0,0,0,0,0,1,0\n" +
                             "101,0,0,0,0,0,50,0\n102,2|4,2|4,2|4,2|4,2|4,1,5\n" +
                             "201,0,0,0,0,0,50,0\n202,2|4,2|4,2|4,2|4,2|4,1,5\n" +
                             "301,0,0,0,0,0,50,0\n302,2|4,2|4,2|4,2|4,2|4,1,5\n";
    const auto overlay = Overlay(dir, "Config/Barrier.csv", rows);
    for (int level : {2000000000, INT_MAX - 1}) {
        SCOPED_TRACE(level);
        WritePrefsText(dir, json{{"$curLevel", level}}.dump());
        const auto r = scenario::Run(dir, {"--headless", "--seed", "7", "--data-dir", Data(dir).string(), "--assets",
                                           overlay.string(), "--dump-level", (dir / "course.json").string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json course = ReadJson(dir / "course.json");
        ASSERT_TRUE(course.is_object());
        // The level itself is reported unchanged; only the weighting is limited.
        EXPECT_EQ(course["level"], level);
        for (const auto& pick : course["picks"]) {
            const std::string text = pick.get<std::string>();
            // Row IDs end in 01 for the easy row and 02 for the hard one in each head, so the last
            // two characters tell them apart.
            EXPECT_EQ(text.substr(text.size() - 2), "02") << "the hard row of each head: " << text;
        }
        EXPECT_EQ(CountLines(r.err, "is past what the table's weights can hold"), 1) << r.err;
    }
}

TEST(Store, ABarrierCellOfThousandsOfEntriesPlacesAFewWithOneLine) {
    const auto dir = Workdir("store-barrier-cell");
    std::string cell;
    // Builds 0|4;1|4; and so on up to 8|4, then starts at 0 again. The separator goes before every
    // entry but the first, so there is no empty entry at either end and the count is exactly 8000.
    for (int i = 0; i < 8000; ++i) cell += fmt::format("{}{}|4", i ? ";" : "", i % 9);
    const std::string rows = std::string(kBarrierHeader) + "100,0,0,0,0,0,1,0\n101," + cell + ",0,0,0,0,1,0\n" +
                             "201,0,0,0,0,0,1,0\n301,0,0,0,0,0,1,0\n";
    const auto overlay = Overlay(dir, "Config/Barrier.csv", rows);
    const auto r = scenario::Run(dir, {"--headless", "--seed", "7", "--data-dir", Data(dir).string(), "--assets",
                                       overlay.string(), "--dump-level", (dir / "course.json").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 2000);
    const json course = ReadJson(dir / "course.json");
    ASSERT_TRUE(course.is_object());
    // Both picks of head 1 are row 101: its first segment twice.
    EXPECT_EQ(course["segments"][0]["obstacles"].size(), 16u);
    // The message comes once per placed segment, not once per table: row 101 is picked twice, and
    // only its first cell is oversized, which makes two lines.
    EXPECT_EQ(CountLines(r.err, "a segment of 8000 entries; only the first 16 are placed"), 2) << r.err.substr(0, 2000);
}

}  // namespace

namespace {

// ---- what the player is told about the store

TEST(Store, ADamagedStoreIsRestoredFromItsBackupAndThePlayerIsToldOnceOnScreen) {
    const auto dir = Workdir("store-restored");
    WritePrefsText(dir, json{{"$isNewer", 0}, {"$curLevel", 67}, {"$totalGold", 1232}}.dump());
    // A first run saves the store (the switch), and with it the backup beside it.
    Script first;
    first.At(0.5, "tap soundToggle").At(0.7, "quit");
    ASSERT_EQ(PlayFromTitle(dir, first.Text()).exitCode, 0);
    ASSERT_TRUE(fs::exists(Data(dir) / "prefs.json.last"));
    // Then one bad byte: a number no store holds.
    std::string text = ReadAll(Prefs(dir));
    const size_t at = text.find("\"$totalGold\": 1232");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 18, "\"$totalGold\": 1e400");
    WritePrefsText(dir, text);

    Script s;
    s.Dump(0.3, dir / "title.json").At(0.5, "tap shopButton").Dump(0.8, dir / "later.json");
    const auto r = PlayFromTitle(dir, s.Text(), {"--seconds", "0.9"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json title = ReadJson(dir / "title.json");
    EXPECT_EQ(title["player"]["curLevel"], 67);
    EXPECT_EQ(title["player"]["totalGold"], 1232);
    EXPECT_EQ(title["toast"], "Your saved progress was damaged and has been restored from its backup") << title.dump();
    EXPECT_TRUE(ReadJson(dir / "later.json")["toast"].is_null()) << "a press takes the notice away, once told";
    EXPECT_EQ(CountLines(r.err, "restored from prefs.json.last"), 1) << r.err;
    EXPECT_EQ(ReadAll(Data(dir) / "prefs.json.bad"), text) << "the damaged file is kept aside";
    EXPECT_EQ(ReadJson(Prefs(dir))["$totalGold"], 1232) << "the restored store is saved at once";

    // the next start is a plain one: nothing to tell
    Script again;
    again.Dump(0.3, dir / "again.json");
    ASSERT_EQ(PlayFromTitle(dir, again.Text(), {"--seconds", "0.4"}).exitCode, 0);
    EXPECT_TRUE(ReadJson(dir / "again.json")["toast"].is_null());
}

// A lock that cannot be taken (a folder in its place, as after a run that made one): the copy plays
// with what is saved, saves nothing and says so on its title.
TEST(Store, ACopyThatCannotTakeTheLockSaysOnItsTitleThatItDoesNotSave) {
    const auto dir = Workdir("store-lock-folder");
    WritePrefsText(dir, json{{"$isNewer", 0}, {"$curLevel", 33}, {"$totalGold", 339}}.dump());
    const std::string before = ReadAll(Prefs(dir));
    fs::create_directories(Data(dir) / "prefs.json.lock");
    Script s;
    s.Dump(0.3, dir / "title.json").At(0.5, "tap soundToggle").At(0.7, "tap shopButton").At(1.0, "tap 2");
    const auto r = PlayFromTitle(dir, s.Text(), {"--seconds", "1.3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json title = ReadJson(dir / "title.json");
    EXPECT_EQ(title["player"]["curLevel"], 33);
    EXPECT_EQ(title["title"]["notSaving"], "This copy does not save: its save folder cannot be locked");
    EXPECT_EQ(ReadAll(Prefs(dir)), before) << "nothing is saved";
    EXPECT_EQ(CountLines(r.err, "saves nothing, as a second copy would"), 1) << r.err;

    // a copy that saves says nothing of the kind
    fs::remove(Data(dir) / "prefs.json.lock");
    ASSERT_EQ(PlayFromTitle(dir, s.Text(), {"--seconds", "1.3"}).exitCode, 0);
    EXPECT_TRUE(ReadJson(dir / "title.json")["title"]["notSaving"].is_null());
}

// A disk that takes no more (the file size limit, as a full disk refuses the rest): each failed save
// is a line in the log, and the player is told once on screen, not at every save.
TEST(Store, ASaveThatFailsIsShownToThePlayerOnce) {
    const auto dir = Workdir("store-full-disk");
    // Some 240 KB of other entries: more than the disk below takes, where the log still fits.
    json prefs{{"$isNewer", 0}, {"$curLevel", 3}, {"$totalGold", 70}};
    for (int i = 0; i < 4; ++i) prefs[fmt::format("$note{}", i)] = std::string(60 * 1024, 'n');
    WritePrefsText(dir, prefs.dump());
    Script s;
    for (int i = 0; i < 6; ++i) s.At(0.5 + 0.1 * i, "tap soundToggle");
    s.Dump(1.2, dir / "after.json");
    std::ofstream(dir / "script.txt") << scenario::ShiftScript(s.Text(), scenario::kLoadingHold);
    // 100 blocks (50 or 100 KB by the shell's unit); the refusal signal is ignored so that the write fails.
    const std::string cmd = fmt::format(
        "sh -c \"trap '' XFSZ; ulimit -f 100; exec '{}' --headless --seed 7 --data-dir '{}' --script '{}' --seconds {}\" "
        "> '{}' 2> '{}'",
        FLOCKUP_BINARY, Data(dir).string(), (dir / "script.txt").string(), 1.3 + scenario::kLoadingHold,
        (dir / "out.txt").string(), (dir / "log.txt").string());
    const int status = std::system(cmd.c_str());
    const std::string log = ReadAll(dir / "log.txt");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_GE(CountLines(log, "preferences not saved"), 6) << log;
    const json after = ReadJson(dir / "after.json");
    // The taps take each toast away; the count of toasts shown is in the log of the notices.
    EXPECT_EQ(after["player"]["curLevel"], 3);
    EXPECT_EQ(CountLines(log, "shown to the player: Your progress could not be saved"), 1) << log;
    EXPECT_EQ(ReadJson(Prefs(dir))["$totalGold"], 70) << "the old store stays whole";
}

}  // namespace

namespace {

// What a table holds that the game has no meaning for is said: an obstacle type of no group places
// nothing (one line a type), a shop Type none of the three is offered free (one line a row).
TEST(Store, TableValuesWithNoMeaningAreSaidInTheLog) {
    const auto dir = Workdir("store-unknown-kinds");
    WritePrefsText(dir, json{{"$isNewer", 0}}.dump());
    const std::string row = "2|9;6|0;4|17,2|9,2|9,2|9,2|9,1,0\n";
    Overlay(dir, "Config/Barrier.csv",
            std::string(kBarrierHeader) + "100,0,0,0,0,0,1,0\n101," + row + "201," + row + "301," + row);
    const auto overlay = Overlay(dir, "Config/config.csv",
                                 "ID,Name,Type,Price\n1,Sparrow,Free,0\n2,Dove,Gift,0\n3,Robin,Gold,30\n");
    Script s;
    s.At(0.5, "tap shopButton").Dump(0.8, dir / "shop.json");
    const auto r = PlayFromTitle(dir, s.Text(), {"--assets", overlay.string(), "--seconds", "0.9"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "obstacle type 9 is no balloon"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "obstacle type 17 is no balloon"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "obstacle type 0 is no balloon"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "skin 2 has the Type \"Gift\", none of Free, Gold and Video; it is offered free"), 1)
        << r.err;
}

}  // namespace
