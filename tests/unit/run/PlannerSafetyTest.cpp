// When the game's own player may call a course safe. A called bird settles some time between the
// soonest and the latest settle after the tap, and the player cannot tell which: a way is safe only
// when it lives with every call settling at its soonest and with every call settling at its latest.
// The cases below are courses a careless planner calls safe: a way that lives one way and meets a
// cloud the other, a way that ends its horizon sinking past any catch, a way that grazes a cloud.
#include "players/Planner.h"

#include <gtest/gtest.h>

namespace {

using Pelto::Plan;
using Pelto::PlanMove;
using Pelto::PlanResult;
using Pelto::PlanWorld;
using Mode = PlanWorld::Mode;

// A bird at `y` with no stack and no drop to make, planned over 1.5 s.
PlanWorld Bird(float y, Mode mode, float timer, float cameraY) {
    PlanWorld w;
    w.birdX = 0;
    w.birdY = y;
    w.mode = mode;
    w.timer = timer;
    w.cameraY = cameraY;
    w.stack = 0;
    w.mayDrop = false;
    w.horizon = 1.5f;
    return w;
}

// The bird at 5.0 sinking at 3 units a second with nothing under it and no drop to make: only calls
// can help, and the later a call settles, the lower the bird comes to hold. Ahead, from 1.3 s on, two
// walls of cloud leave a gap between `low` and `high`, narrower than the height the sinking bird loses
// in the quarter second between the soonest and the latest settle of a call (about 1 unit).
PlanWorld SinkingTowardsAGap(float low, float high) {
    PlanWorld w = Bird(5.0f, Mode::Fall, 0, 5.5f);
    w.birdVy = -3.0f;
    w.callSoonest = 0.05f;
    w.callLatest = 0.3f;
    w.clouds = {{1.8f, 2.0f, high, 12.0f}, {1.8f, 2.0f, -8.0f, low}};
    return w;
}

TEST(PlannerSafety, AWayThatLivesOnlyIfTheCallsSettleAtOneEndIsNotSafe) {
    struct Case {
        const char* name;
        float low, high;
    };
    const Case cases[] = {
        // a low gap: taps that bring the bird into it when their birds settle at the latest hold it
        // above the gap, in the upper cloud, when they settle at the soonest
        {"only the soonest settle meets a cloud", 3.7f, 4.7f},
        // a high gap: taps that bring it there when their birds settle at the soonest hold it below
        // the gap, in the lower cloud, when they settle at the latest
        {"only the latest settle meets a cloud", 5.0f, 5.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanWorld w = SinkingTowardsAGap(c.low, c.high);
        // with every call settling at the same known moment, either end, there is a way through
        for (float settle : {w.callSoonest, w.callLatest}) {
            PlanWorld known = w;
            known.callSoonest = known.callLatest = settle;
            EXPECT_TRUE(Plan(known).safe) << "settling after " << settle << " s";
        }
        // not knowing which, no way lives with both
        const PlanResult r = Plan(w);
        EXPECT_FALSE(r.safe);
        EXPECT_EQ(r.steps, 0) << "an unsafe way is not given to follow";
    }
}

TEST(PlannerSafety, AWayThatEndsSinkingPastAnyCatchIsNotTakenQuietly) {
    // The bird's stay ends at once; left alone it sinks through the whole horizon and is still above
    // the kill zone at its end, but falling so fast that no call could catch it before the kill zone.
    const PlanResult r = Plan(Bird(4.0f, Mode::Stay, 0.2f, 3.7f));
    bool taps = false;
    for (int m = 0; m < r.steps; ++m) taps = taps || r.moves[m] == PlanMove::Call;
    EXPECT_TRUE(!r.safe || taps) << "a safe plan with no tap ends sinking past any catch";
}

TEST(PlannerSafety, AWayThatGrazesACloudIsNoWay) {
    // A cloud from just above the bird's height to the top of the view, 0.5 s ahead: holding its
    // height passes 0.03 under it, a call rises into it, and there is no drop to make.
    PlanWorld w = Bird(5.0f, Mode::Stay, 3.0f, 5.5f);
    w.stack = 2;
    w.clouds = {{1.0f, 1.3f, 5.03f, 12.0f}};
    EXPECT_FALSE(Plan(w).safe);
}

}  // namespace
