// When a control acts, through the real binary: call, drop and cast act the moment the finger lands
// (a held press has already acted, its release adds nothing), every other button on the release over
// it, as before.
#include "Run.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using nlohmann::json;
using scenario::ReadJson;
using scenario::Workdir;

size_t Birds(const json& d) { return d["calledBirds"].size() + d["flyingBirds"].get<size_t>(); }

struct Case {
    const char* name;
    // Commands before the press (times from the title; the run starts at 1 s).
    std::function<void(scenario::Script&)> before;
    double pressAt;
    // What the state says while the finger is still down and after it lifted.
    std::function<void(const json&)> held;
    std::function<void(const json&)> lifted;
};

TEST(Press, CallDropAndCastActWhenTheFingerLandsOtherButtonsWhenItLifts) {
    const Case cases[] = {
        {"callButton", [](scenario::Script&) {}, 2.0,
         [](const json& d) { EXPECT_EQ(Birds(d), 1u) << d.dump(); },
         [](const json& d) { EXPECT_EQ(Birds(d), 1u) << d.dump(); }},
        {"uncallButton",
         [](scenario::Script& s) { s.At(2.0, "tap callButton").At(2.1, "tap callButton"); }, 3.0,
         [](const json& d) {
             EXPECT_EQ(d["calledBirds"].size(), 1u) << d.dump();
             EXPECT_NEAR(d["skill"]["fill"].get<double>(), 0.1, 1e-4);
         },
         [](const json& d) { EXPECT_EQ(d["calledBirds"].size(), 1u) << d.dump(); }},
        {"castButton",
         [](scenario::Script& s) {
             for (int i = 0; i < 10; ++i) s.At(2 + 0.05 * i, "tap callButton");
             for (int i = 0; i < 10; ++i) s.At(3.5 + 0.05 * i, "tap uncallButton");
         },
         4.1,
         [](const json& d) {
             EXPECT_EQ(d["skill"]["running"], true) << d.dump();
             EXPECT_EQ(d["skill"]["fill"], 0.0);
         },
         [](const json& d) { EXPECT_EQ(d["skill"]["usable"], false) << d.dump(); }},
        {"pauseButton", [](scenario::Script&) {}, 2.0,
         [](const json& d) { EXPECT_EQ(d["panels"]["pausePanel"], false) << d.dump(); },
         [](const json& d) { EXPECT_EQ(d["panels"]["pausePanel"], true) << d.dump(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = Workdir(fmt::format("press-{}", c.name));
        scenario::Script s;
        s.At(1, "tap startClick");
        c.before(s);
        // A finger held on the control for half a second.
        s.At(c.pressAt, fmt::format("hold {} 0.5", c.name));
        s.Dump(c.pressAt + 0.1, dir / "held.json").Dump(c.pressAt + 0.7, dir / "lifted.json");
        const auto r = scenario::PlayFromTitle(dir, s.Text(), {"--seconds", fmt::format("{}", c.pressAt + 0.8)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const json held = ReadJson(dir / "held.json");
        ASSERT_EQ(held["state"], "Playing") << held.dump();
        c.held(held);
        c.lifted(ReadJson(dir / "lifted.json"));
    }
}

}  // namespace
