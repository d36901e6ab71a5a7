// The binary's flags, script errors, exit codes and the dump's common keys.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

using scenario::Play;

using scenario::Workdir;

// The script is empty and so holds no quit: --seconds alone has to end the run, and with status 0.
TEST(App, AHeadlessSecondEndsNormally) {
    const auto dir = Workdir("second");
    const auto r = Play(dir, "", {"--seconds", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST(App, HelpAndVersionPrintAndExitZero) {
    const auto dir = Workdir("help");
    const auto help = scenario::Run(dir, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag : {"--headless", "--seed", "--data-dir", "--assets", "--script", "--seconds", "--debug",
                             "--dump-level", "--autoplay", "--skill", "--record", "--report", "--version", "--help"}) {
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    }
    // Each flag's line is there whole, however it wraps: words joined again across the wrap.
    std::string joined;
    // Extraction with >> splits on any run of blanks or newlines, so padding and wraps both become
    // a single space: "--help" padded out to "print this help", then "and exit" on the next row,
    // is compared as "--help print this help and exit".
    std::istringstream words(help.out);
    for (std::string word; words >> word;) joined += (joined.empty() ? "" : " ") + word;
    for (const char* line : {"--ads-fill F how often the ad stand-ins have an ad ready, 0 to 1",
                             "--headless no window and no audio device; every frame advances exactly 1/60 s",
                             "--dump-level FILE with --headless: write the generated course as JSON and exit",
                             "--help print this help and exit"}) {
        EXPECT_NE(joined.find(line), std::string::npos) << line << "\n" << help.out;
    }
    const auto version = scenario::Run(dir, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("flockup"), std::string::npos);
}

// Without --headless the game wants a window someone can see: with no display to reach it says so in
// one line and ends with a failing status at once, rather than run unseen until killed.
TEST(App, WithoutADisplayTheGameSaysSoAndFailsRatherThanRunUnseen) {
    const auto dir = Workdir("no-display");
    // The four names are the ways a display could be found or chosen. XDG_RUNTIME_DIR belongs with
    // them because a Wayland client tries a default socket there even when WAYLAND_DISPLAY is
    // unset, and SDL_VIDEODRIVER could pick a driver that needs no display.
    const auto r = scenario::Run(dir, {"--data-dir", (dir / "data").string(), "--seconds", "30"}, "",
                                 {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"});
    EXPECT_NE(r.exitCode, 0) << r.err;
    EXPECT_EQ(scenario::CountLines(r.err, "[error]"), 1) << r.err;
    EXPECT_EQ(scenario::CountLines(r.err, "cannot open the window: no display was found"), 1) << r.err;
    EXPECT_EQ(scenario::CountLines(r.err, "run with --headless"), 1) << r.err;
    // ended before any game time passed: nothing of the game was started
    EXPECT_EQ(scenario::CountLines(r.err, "ad network:"), 0) << r.err;
}

TEST(App, BadFlagsExitTwoWithOneLineNamingThem) {
    struct Case {
        std::vector<std::string> args;
        // Text that the error must contain: the flag, the bad value or a phrase of the message,
        // whichever tells the user what to mend.
        const char* named;
    };
    // Besides malformed values there are flags that need another one: --dump-level without
    // --headless, --skill without --autoplay. The signed and padded seeds are here because C
    // parsers such as strtoull skip leading blanks, accept a sign and wrap -1 round to a huge
    // number, so a plain conversion would take them. Where --seconds is given, a run wrongly
    // accepted still ends by itself instead of hanging the test.
    const Case cases[] = {
        {{"--bogus"}, "bogus"},
        {{"--headless", "--seed", "abc"}, "--seed"},
        {{"--headless", "--seed", "-4"}, "--seed"},
        {{"--headless", "--seconds", "soon"}, "--seconds"},
        {{"--headless", "--ads-fill", "2"}, "--ads-fill"},
        {{"--dump-level", "course.json"}, "--dump-level"},
        {{"--report", "runs.jsonl"}, "--report"},
        {{"--headless", "stray"}, "stray"},
        {{"--headless", "--script", "/nonexistent/script.txt"}, "/nonexistent/script.txt"},
        // An empty name is no name: not the player's own folder, not "no dump".
        {{"--headless", "--data-dir", "", "--seconds", "1"}, "--data-dir"},
        {{"--headless", "--dump-level", ""}, "--dump-level"},
        {{"--headless", "--assets", ""}, "--assets"},
        {{"--headless", "--script", "/"}, "is a folder"},
        {{"--headless", "--seed", " -1"}, "--seed"},
        {{"--headless", "--seed", "+5"}, "--seed"},
        // The next flag is not the script's name.
        {{"--headless", "--script", "--seconds", "0.5"}, "--script"},
        {{"--headless", "--autoplay", "--skill", "expert"}, "--skill"},
        {{"--headless", "--skill", "novice"}, "--skill goes with --autoplay"},
        {{"--headless", "--record", "--seconds", "0.5"}, "--record"},
        {{"--headless", "--record", ""}, "--record"},
    };
    const auto dir = Workdir("badflags");
    for (const auto& c : cases) {
        const auto r = scenario::Run(dir, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.named;
        EXPECT_EQ(scenario::CountLines(r.err, "flockup:"), 1) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

TEST(App, ABadScriptLineExitsTwoWithItsLineNumberBeforeTheGameStarts) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"0.5 jump\n", "line 1: unknown command \"jump\""},
        {"# a comment\n\nsoon tap startClick\n", "line 3:"},
        {"2 dump a.json\n1 quit\n", "line 2:"},
        {"1 tap\n", "line 1:"},
        {"1 tapxy 10 ten\n", "line 1:"},
        {"1 hold startClick\n", "line 1:"},
        {"1\n", "line 1:"},
    };
    const auto dir = Workdir("badscript");
    for (const auto& c : cases) {
        const auto r = Play(dir, c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.script << " → " << r.err;
        // The preference file stands for a started game. In the case "2 dump a.json", "1 quit" the
        // first line is good, yet nothing may run, so the whole script has to be checked before
        // play. The cases share one folder, so a file left by one would also fail those after it.
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / "prefs.json")) << "the game did not start";
    }
}

TEST(App, DumpWritesTheTimeFrameAndSceneAndQuitEndsTheRun) {
    const auto dir = Workdir("dump");
    // The limit of 10 s lies beyond the dump at 5 s, so only the quit at 1 s can keep late.json
    // from being written.
    const auto r = Play(dir, fmt::format("0.5 dump {0}/a.json\n1 quit\n5 dump {0}/late.json\n", dir.string()),
                        {"--seconds", "10"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dump = scenario::ReadJson(dir / "a.json");
    ASSERT_TRUE(dump.is_object());
    // The tolerance leaves room for rounding, as 1/60 has no exact binary form.
    EXPECT_NEAR(dump["time"].get<double>(), 0.5, 1e-6);
    // Headless frames last exactly 1/60 s, so 0.5 s is frame 0.5 × 60 = 30.
    EXPECT_EQ(dump["frame"].get<int>(), 30);
    EXPECT_TRUE(dump["scene"].is_number_integer());
    EXPECT_FALSE(std::filesystem::exists(dir / "late.json")) << "nothing runs after quit";
}

TEST(App, ScriptsCanComeFromStandardInput) {
    const auto dir = Workdir("stdin");
    // The doubled backslash leaves \n for the shell's printf to turn into line ends. A pipeline's
    // status is that of its last command, so the zero checked below is the game's own.
    const std::string cmd = fmt::format("printf '0.1 dump {0}/s.json\\n0.2 quit\\n' | '{1}' --headless --data-dir '{0}/data' --script - 2>/dev/null",
                                        dir.string(), FLOCKUP_BINARY);
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "s.json"));
}

// A script with no end (/dev/zero, an endless pipe) or past the bound (64 MiB, a million lines) is
// refused with one line and status 2 before it fills the memory.
TEST(App, AScriptPastItsBoundIsRefusedWithOneLine) {
    const auto dir = Workdir("endless-script");
    {
        std::ofstream lines(dir / "lines.txt", std::ios::binary);
        // A million and one lines of two bytes come to about 2 MB, far below 64 MiB, so only the
        // line bound can refuse this file. All are comments, so no syntax error can come first.
        for (int i = 0; i < 1000001; ++i) lines << "#\n";
    }
    {
        std::ofstream big(dir / "big.txt", std::ios::binary);
        // One "#", 1 MiB less 2 of filler and the line end make exactly 1 MiB; 65 of them pass the
        // size bound with only 65 lines.
        const std::string comment = "#" + std::string(1024 * 1024 - 2, 'x') + "\n";
        for (int i = 0; i < 65; ++i) big << comment;
    }
    struct Case { const char* name; std::string command; };
    // /dev/zero never yields a line end, so the size must be checked while a line is still being
    // read. The pipe repeats "y", which is no valid script line, yet the message expected is the
    // one about length: the bound has to come before the parse.
    const std::vector<Case> cases = {
        {"/dev/zero", fmt::format("'{}' --headless --data-dir '{}/data' --script /dev/zero", FLOCKUP_BINARY, dir.string())},
        {"an endless pipe", fmt::format("yes 2>/dev/null | '{}' --headless --data-dir '{}/data' --script -", FLOCKUP_BINARY,
                                        dir.string())},
        {"a million lines and one", fmt::format("'{}' --headless --data-dir '{}/data' --script '{}/lines.txt'",
                                                FLOCKUP_BINARY, dir.string(), dir.string())},
        {"65 MiB", fmt::format("'{}' --headless --data-dir '{}/data' --script '{}/big.txt'", FLOCKUP_BINARY,
                               dir.string(), dir.string())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string log = (dir / "log.txt").string();
        // Added at the end, the redirection applies to the last command of a pipeline, so the log
        // takes the errors of the game and not those of yes.
        const int status = std::system((c.command + " 2> '" + log + "'").c_str());
        std::ifstream in(log);
        const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // WEXITSTATUS means something only after a normal exit, so this check has to come first.
        ASSERT_TRUE(WIFEXITED(status)) << err;
        EXPECT_EQ(WEXITSTATUS(status), 2) << err;
        EXPECT_EQ(scenario::CountLines(err, "flockup:"), 1) << err;
        EXPECT_EQ(scenario::CountLines(err, "is longer than 64 MiB or 1000000 lines"), 1) << err;
        EXPECT_FALSE(std::filesystem::exists(dir / "data" / "prefs.json")) << "the game did not start";
    }
}
