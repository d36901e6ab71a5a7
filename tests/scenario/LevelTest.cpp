// The generated course: --dump-level, its determinism, a bad barrier table, and the course and
// skill sections of the state dump.
#include "Run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using scenario::Workdir;

namespace {

// Runs the game headless with --dump-level and checks the course it writes as JSON, along with its
// log and exit code. One helper starts the run and reads back the file, and another checks a
// single course for consistency: picks, segment positions, obstacles, finish and caged birds have
// to agree with each other. The tests use these to cover a normal dump, repeatability by seed, a
// malformed barrier table, and the course and skill sections of a played run's state dump. The
// last test expects a failure, so it starts the game directly.
nlohmann::json DumpLevel(const std::filesystem::path& dir, const std::string& seed, std::vector<std::string> extra = {},
                         scenario::Result* result = nullptr) {
    std::vector<std::string> args{"--headless", "--seed", seed, "--data-dir", (dir / "data").string(), "--dump-level",
                                  (dir / "course.json").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    // The same folder serves several runs in one test, so the old file goes first. Otherwise a run
    // that wrote nothing would be judged by the previous course.
    std::filesystem::remove(dir / "course.json");
    const scenario::Result r = scenario::Run(dir, args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (result) *result = r;
    return scenario::ReadJson(dir / "course.json");
}

// Checks the shape of one course and that its parts agree with each other.
void ExpectACourse(const nlohmann::json& course) {
    // Indexing a const json by an absent key is undefined, so the object and its keys are asserted
    // before any value is read. A failed ASSERT leaves only this function; the calling test
    // carries on.
    ASSERT_TRUE(course.is_object());
    for (const char* key : {"level", "seed", "picks", "segments", "candidates", "cagedBirds", "finishX"}) {
        ASSERT_TRUE(course.contains(key)) << key;
    }
    const auto& picks = course["picks"];
    ASSERT_EQ(picks.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const std::string pick = picks[i];
        const size_t colon = pick.find(':');
        ASSERT_NE(colon, std::string::npos) << pick;
        // Picks come in pairs, prefix 0 then 5, one pair for each hundred of row numbers. At i = 3
        // the prefix must be 5 and the row in the 200s, since 3 / 2 + 1 = 2; "5:203" would pass.
        EXPECT_EQ(pick.substr(0, colon), i % 2 == 0 ? "0" : "5") << pick;
        EXPECT_EQ(std::stoi(pick.substr(colon + 1)) / 100, static_cast<int>(i / 2 + 1)) << pick;
    }

    const auto& segments = course["segments"];
    ASSERT_EQ(segments.size(), 30u);
    // Running left edge: each segment must begin where the one before it ended, and the finish
    // must stand at the end of the last.
    double x = 6.5;
    std::vector<std::pair<double, double>> fromSegments;
    for (const auto& s : segments) {
        EXPECT_NEAR(s["x"].get<double>(), x, 1e-3);
        double widest = 0;
        for (const auto& o : s["obstacles"]) {
            const int type = o["type"];
            EXPECT_TRUE(type >= 1 && type <= 6) << o;
            EXPECT_EQ(o["tag"], type >= 4 ? "Enemy" : "Obstacle") << o;
            EXPECT_NEAR(o["x"].get<double>(), x, 1e-3);
            widest = std::max(widest, o["width"].get<double>());
        }
        // A "0" segment has a fixed length of 3. Any other is as long as its widest obstacle, so
        // one without obstacles takes up no length.
        if (s["param"] == "0") {
            EXPECT_DOUBLE_EQ(s["length"].get<double>(), 3.0);
        } else {
            EXPECT_NEAR(s["length"].get<double>(), widest, 1e-3) << s;
        }
        // Collected in segment order, because the course's own candidate list is compared with
        // this one index by index.
        if (!s["candidate"].is_null()) fromSegments.emplace_back(s["candidate"][0], s["candidate"][1]);
        x += s["length"].get<double>();
    }
    EXPECT_NEAR(course["finishX"].get<double>(), x, 1e-2);

    const auto& candidates = course["candidates"];
    ASSERT_EQ(candidates.size(), fromSegments.size());
    EXPECT_LE(candidates.size(), 30u);
    std::vector<std::pair<double, double>> left;
    for (size_t i = 0; i < candidates.size(); ++i) {
        left.emplace_back(candidates[i][0], candidates[i][1]);
        EXPECT_EQ(left.back(), fromSegments[i]);
    }
    const auto& birds = course["cagedBirds"];
    EXPECT_EQ(birds.size(), std::min<size_t>(candidates.size(), 20));
    for (const auto& b : birds) {
        const int type = b["type"];
        EXPECT_TRUE(type >= 1 && type <= 4) << b;
        // Exact comparison of doubles is intended: a bird has to stand at precisely the
        // coordinates of a candidate still unused.
        const auto found = std::find(left.begin(), left.end(), std::make_pair(b["x"].get<double>(), b["y"].get<double>()));
        ASSERT_NE(found, left.end()) << "a caged bird off the candidates: " << b;
        left.erase(found);  // one bird per candidate
    }
}

TEST(Level, DumpLevelWritesTheGeneratedCourseAndExits) {
    const auto dir = Workdir("dumplevel");
    scenario::Result r;
    const auto course = DumpLevel(dir, "7", {}, &r);
    ExpectACourse(course);
    EXPECT_EQ(course["seed"], 7);
    EXPECT_EQ(course["level"], 1);  // a new player
    // The picks are the layout's own log lines, in order.
    size_t at = 0;
    for (const auto& pick : course["picks"]) {
        const size_t found = r.err.find(pick.get<std::string>(), at);
        ASSERT_NE(found, std::string::npos) << pick;
        // The next search starts from this hit, so a pick logged earlier than its predecessor is
        // not found.
        at = found;
    }
}

TEST(Level, TheCourseIsAFunctionOfTheSeed) {
    const auto dir = Workdir("dumpseeds");
    const auto first = DumpLevel(dir, "7");
    const auto again = DumpLevel(dir, "7");
    EXPECT_EQ(first, again);
    std::set<std::string> courses;
    for (const char* seed : {"1", "2", "3", "4"}) {
        auto course = DumpLevel(dir, seed);
        ExpectACourse(course);
        // The seed differs in every dump and would by itself make all four courses look distinct.
        course.erase("seed");
        courses.insert(course.dump());
    }
    EXPECT_GT(courses.size(), 1u);
}

TEST(Level, ABadBarrierTableStillGivesThirtySegmentsAndNamesWhatItSkipped) {
    const auto dir = Workdir("badbarrier");
    const auto overlay = dir / "overlay";
    std::filesystem::create_directories(overlay / "Config");
    // The temporary stream closes at the end of this statement, so the table is complete on disk
    // before the game starts.
    std::ofstream(overlay / "Config" / "Barrier.csv", std::ios::binary)
        << "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n"
           "100,0,0,0,0,0,10,0\n"
           "101,,2-4,a|4,2|4;x|1,0,10,0\n"
           "201,0,0,0,0,0,10,0\n"
           "202,1|4,oops,3|2,0,0,not a weight,0\n";  // a row the table itself skips; head 3 has none
    scenario::Result r;
    const auto course = DumpLevel(dir, "3", {"--assets", overlay.string()}, &r);
    ASSERT_TRUE(course.is_object()) << r.err;
    EXPECT_EQ(course["segments"].size(), 30u);
    // Param1 to Param4 of row 101 are malformed while Param5 is a plain 0; each of the four is
    // expected in the log twice.
    EXPECT_EQ(scenario::CountLines(r.err, "row 101"), 2 * 4);
    EXPECT_GE(scenario::CountLines(r.err, "head 3"), 1);
    // Two picks for each of heads 1 and 2; the pair for head 3 drops out, yet the segment count
    // above stays at thirty.
    EXPECT_EQ(course["picks"].size(), 4u);
}

TEST(Level, TheStateDumpCarriesTheCourseAndTheSkill) {
    const auto dir = Workdir("coursestate");
    const auto r = scenario::Play(dir, "2 dump " + (dir / "state.json").string() + "\n2.1 quit\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto state = scenario::ReadJson(dir / "state.json");
    ASSERT_TRUE(state.contains("course")) << state;
    const auto& course = state["course"];
    // The state dump holds counts here, where the course dump holds whole arrays.
    EXPECT_EQ(course["segments"], 30);
    EXPECT_GT(course["finishX"].get<double>(), 6.5);
    EXPECT_LE(course["cagedBirds"].get<int>(), 20);
    EXPECT_EQ(course["freedBirds"], 0);
    ASSERT_TRUE(state.contains("skill")) << state;
    EXPECT_EQ(state["skill"]["running"], false);
    EXPECT_EQ(state["skill"]["usable"], false);
    EXPECT_DOUBLE_EQ(state["skill"]["fill"].get<double>(), 0.0);

    // The same seed lays the same course in a played run as in the course dump.
    const auto dumped = DumpLevel(dir, "7");
    EXPECT_NEAR(course["finishX"].get<double>(), dumped["finishX"].get<double>(), 1e-3);
    EXPECT_EQ(course["cagedBirds"], dumped["cagedBirds"].size());
    size_t obstacles = 0;
    for (const auto& segment : dumped["segments"]) obstacles += segment["obstacles"].size();
    // Without this, the comparison below could pass on two courses with no obstacles at all.
    EXPECT_GT(obstacles, 0u);
    EXPECT_EQ(course["obstacles"], obstacles);
}

}  // namespace

TEST(Level, ACourseThatCannotBeWrittenEndsWithAFailingStatus) {
    const auto dir = Workdir("dumplevel-unwritable");
    // The file's folder is a plain file: nothing can be written below it.
    { std::ofstream(dir / "blocker") << "x"; }
    // DumpLevel is no use here, as it expects exit code 0 and reads the file back.
    const auto r = scenario::Run(dir, {"--headless", "--seed", "7", "--data-dir", (dir / "data").string(),
                                       "--dump-level", (dir / "blocker" / "course.json").string()});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(scenario::CountLines(r.err, "cannot write the course"), 1) << r.err;
}
