// The shipped table's courses as a person meets them: at level 1 the first cloud the bird can run
// into comes 15 s or more into play, and below level 10 no course holds a way through narrower than
// 2.5 units, neither inside a column of clouds nor where two columns follow each other (the joins
// between rows included).
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace {

using nlohmann::json;

// The bird plays from x = -4 at one unit a second; its forward ray reaches half a unit ahead.
constexpr double kPlayFromX = -4.0;
constexpr double kRayAhead = 0.5;
// A cloud's body is 0.85 of its picture's width and 0.7 of its height; the pictures are 3.0 × 1.9,
// 3.2 × 2.0 and 3.4 × 2.1.
double HalfHeight(double width) { return 0.7 * (width < 3.1 ? 1.9 : width < 3.3 ? 2.0 : 2.1) / 2; }
// The heights a bird can fly at: above the kill zone, below the ceiling.
constexpr double kLow = 0.0, kHigh = 8.0;

using Intervals = std::vector<std::pair<double, double>>;

// The open heights of a column of clouds.
Intervals Openings(const json& segment) {
    Intervals open{{kLow, kHigh}};
    for (const json& o : segment["obstacles"]) {
        if (o["tag"] != "Enemy") continue;
        const double y = o["y"], h = HalfHeight(o["width"]);
        Intervals next;
        for (auto [lo, hi] : open) {
            if (y + h <= lo || y - h >= hi) {
                next.emplace_back(lo, hi);
                continue;
            }
            if (y - h > lo) next.emplace_back(lo, y - h);
            if (y + h < hi) next.emplace_back(y + h, hi);
        }
        open = std::move(next);
    }
    return open;
}

bool HasCloud(const json& segment) {
    return std::any_of(segment["obstacles"].begin(), segment["obstacles"].end(),
                       [](const json& o) { return o["tag"] == "Enemy"; });
}

// The widest way through two columns one right after the other.
double Passage(const Intervals& a, const Intervals& b) {
    double best = 0;
    for (auto [a0, a1] : a) {
        for (auto [b0, b1] : b) best = std::max(best, std::min(a1, b1) - std::max(a0, b0));
    }
    return best;
}

json Course(const std::filesystem::path& dir, int level, int seed) {
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data" / "prefs.json") << json{{"$curLevel", level}, {"$isNewer", 0}}.dump();
    const auto file = dir / "course.json";
    const scenario::Result r = scenario::Run(dir, {"--headless", "--seed", std::to_string(seed), "--data-dir",
                                                   (dir / "data").string(), "--dump-level", file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return scenario::ReadJson(file);
}

TEST(CourseShape, TheFirstLevelsStartCalmAndNeverNarrowBelowTwoAndAHalfUnits) {
    const auto dir = scenario::Workdir("course-shape");
    for (int level = 1; level <= 9; ++level) {
        for (int seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(fmt::format("level {} seed {}", level, seed));
            const json course = Course(dir, level, seed);
            ASSERT_TRUE(course.is_object() && course.contains("segments"));
            const json& segments = course["segments"];
            double firstCloud = 1e9;
            for (size_t i = 0; i < segments.size(); ++i) {
                const json& s = segments[i];
                if (!HasCloud(s)) continue;
                for (const json& o : s["obstacles"]) {
                    if (o["tag"] != "Enemy") continue;
                    const double x0 = o["x"].get<double>() - 0.85 * o["width"].get<double>() / 2;
                    firstCloud = std::min(firstCloud, x0 - kRayAhead - kPlayFromX);
                }
                const Intervals open = Openings(s);
                EXPECT_GE(Passage(open, open), 2.5) << s["param"] << " at x " << s["x"];
                if (i + 1 < segments.size() && HasCloud(segments[i + 1])) {
                    EXPECT_GE(Passage(open, Openings(segments[i + 1])), 2.5)
                        << s["param"] << " then " << segments[i + 1]["param"] << " at x " << s["x"];
                }
            }
            if (level == 1) { EXPECT_GE(firstCloud, 15.0) << "seconds of play before the first cloud"; }
        }
    }
}

}  // namespace
