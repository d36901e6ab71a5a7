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
