// A shot the disk cannot hold: the game is run with a limit on the size of the files it writes
// (as a full disk would refuse the rest), the refusal signal ignored so that the write itself fails.
// The shot must leave no file at all, not a cut one, and say so in one line; the game goes on.
#include "../scenario/Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

TEST(FullDisk, AShotThatCannotBeWrittenWholeLeavesNoFileAndOneLine) {
    const fs::path dir = scenario::Workdir("full-disk");
    const fs::path shot = dir / "title.png";
    std::ofstream(dir / "script.txt") << fmt::format("2.5 shot {}\n2.7 dump {}\n", shot.string(), (dir / "after.json").string());
    // 100 blocks: 50 or 100 KB by the shell's unit, room for the log and the store, not for a
    // 1920 × 1080 picture.
    const std::string cmd = fmt::format(
        "sh -c \"trap '' XFSZ; ulimit -f 100; exec '{}' --headless --seed 7 --data-dir '{}' --script '{}' --seconds 3\" "
        "> '{}' 2>&1",
        FLOCKUP_BINARY, (dir / "data").string(), (dir / "script.txt").string(), (dir / "log.txt").string());
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir / "log.txt");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_FALSE(fs::exists(shot)) << fs::file_size(shot) << " bytes of a cut picture were left";
    EXPECT_FALSE(fs::exists(dir / "title.png.tmp"));
    EXPECT_EQ(scenario::CountLines(log, "cannot write " + shot.string()), 1) << log;
    EXPECT_TRUE(scenario::ReadJson(dir / "after.json").is_object()) << "the game did not go on";

    // the same shot with room to spare is whole
    const std::string roomy = fmt::format("'{}' --headless --seed 7 --data-dir '{}' --script '{}' --seconds 3 > /dev/null 2>&1",
                                          FLOCKUP_BINARY, (dir / "data").string(), (dir / "script.txt").string());
    ASSERT_EQ(std::system(roomy.c_str()), 0);
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 100u * 1024);
}

// A save the disk cannot hold: the store already there is larger than the limit (an entry the game
// keeps as it finds it makes it so), so the new copy is cut short however the game writes it. The old
// store must stay as it was, byte for byte, no temporary file may be left beside it, the log says the
// progress was not saved, and the game goes on with the switch changed.
TEST(FullDisk, ASaveThatCannotBeWrittenWholeKeepsTheOldStoreAndLeavesNoTemporary) {
    const fs::path dir = scenario::Workdir("full-disk-save");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const nlohmann::json old = {{"$isNewer", 0},         {"$curLevel", 3},      {"$totalGold", 40},
                                {"$enableSound", 1},     {"$enableVibrate", 1}, {"notes", std::string(8192, 'n')}};
    const std::string oldText = old.dump(2) + "\n";
    std::ofstream(data / "prefs.json", std::ios::binary) << oldText;
    std::ofstream(dir / "script.txt") << fmt::format("2.5 tap soundToggle\n2.8 dump {}\n", (dir / "after.json").string());
    // 4 blocks: 2 or 4 KB by the shell's unit, less than the store. The log goes through a pipe,
    // which the limit does not count.
    const std::string cmd = fmt::format(
        "(sh -c \"trap '' XFSZ; ulimit -f 4; exec '{}' --headless --seed 7 --data-dir '{}' --script '{}' --seconds 3\" "
        "2>&1; echo $? > '{}') | cat > '{}'",
        FLOCKUP_BINARY, data.string(), (dir / "script.txt").string(), (dir / "status.txt").string(),
        (dir / "log.txt").string());
    fs::remove(dir / "status.txt");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir / "log.txt");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int status = -1;
    std::ifstream(dir / "status.txt") >> status;
    EXPECT_EQ(status, 0) << log;

    std::ifstream kept(data / "prefs.json", std::ios::binary);
    const std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(keptText.size(), oldText.size()) << "the store was replaced";
    EXPECT_TRUE(keptText == oldText) << "the store was replaced: " << keptText.substr(0, 200);
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "prefs.json" || name == "prefs.json.lock") << name << " was left beside the store";
    }
    EXPECT_GE(scenario::CountLines(log, "preferences not saved"), 1) << log;
    const nlohmann::json after = scenario::ReadJson(dir / "after.json");
    ASSERT_TRUE(after.is_object()) << "the game did not go on\n" << log;
    EXPECT_EQ(after["settings"]["enableSound"], false) << "the tap turned the sound off in play";
}
