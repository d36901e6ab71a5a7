// The game's own player thinks ahead: what it does for what it knows of the course and its bird. The
// cases are the situations that kill a player who does not look: a cloud straight ahead, a cloud
// across the top of the view while the bird sits there, a sink into the kill zone, a caged bird off
// the way; and a calm course, where it does not tap at all.
#include "players/AutoPlayer.h"
#include "players/Planner.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using Pelto::Plan;
using Pelto::PlanMove;
using Pelto::PlanWorld;
using Mode = PlanWorld::Mode;

// A bird holding 5.0 in the middle of the view, two birds under it, nothing in sight.
PlanWorld Calm() {
    PlanWorld w;
    w.birdX = 0;
    w.birdY = 5.0f;
    w.mode = Mode::Stay;
    w.timer = 2.5f;
    w.cameraY = 5.5f;
    w.stack = 2;
    w.callSoonest = 0.05f;
    w.callLatest = 0.3f;
    w.horizon = 6.0f;
    return w;
}

// A thundercloud's body at (x, y), as the course lays it (3.2 × 2.0 picture, its dark body).
PlanWorld::Box Cloud(float x, float y) { return {x - 1.36f, x + 1.36f, y - 0.7f, y + 0.7f}; }

TEST(Planner, DoesNotTapOnACalmCourse) {
    const Pelto::PlanResult r = Plan(Calm());
    EXPECT_EQ(r.move, PlanMove::None);
    EXPECT_TRUE(r.safe);
}

TEST(Planner, GetsOutOfTheWayOfACloudStraightAhead) {
    PlanWorld w = Calm();
    w.clouds = {Cloud(3.0f, 4.8f)};  // 1.6 s to the forward ray: no time to wait
    const Pelto::PlanResult r = Plan(w);
    EXPECT_NE(r.move, PlanMove::None);  // over it with a call, or under it with a drop
    EXPECT_TRUE(r.safe);
    w.mayDrop = false;
    EXPECT_EQ(Plan(w).move, PlanMove::Call);
}

TEST(Planner, StaysOffTheTopWhenACloudCoversIt) {
    // A blind player's bird sits at the top of the view; a cloud at 8 kills it there. The planner
    // does not climb into it: it lets the bird down in time.
    PlanWorld w = Calm();
    w.birdY = 6.0f;
    w.timer = 0.5f;
    w.clouds = {Cloud(7.0f, 8.0f), Cloud(7.0f, 1.0f)};
    const Pelto::PlanResult r = Plan(w);
    EXPECT_NE(r.move, PlanMove::Call);
    EXPECT_TRUE(r.safe);
}

TEST(Planner, CatchesASinkBeforeTheKillZone) {
    PlanWorld w = Calm();
    w.birdY = 1.5f;
    w.mode = Mode::Fall;
    w.birdVy = -3.0f;
    w.cameraY = 3.7f;
    const Pelto::PlanResult r = Plan(w);
    EXPECT_EQ(r.move, PlanMove::Call);
    EXPECT_TRUE(r.safe);
}

TEST(Planner, ABirdAlreadyOnItsWayCountsAsACall) {
    // Sinking towards the kill zone with a bird about to settle: no second tap needed.
    PlanWorld w = Calm();
    w.birdY = 3.0f;
    w.mode = Mode::Fall;
    w.birdVy = -1.0f;
    w.cameraY = 3.7f;
    w.settles = {0.1f};
    const Pelto::PlanResult r = Plan(w);
    EXPECT_EQ(r.move, PlanMove::None);
    EXPECT_TRUE(r.safe);
}

TEST(Planner, ReportsACourseItCannotLiveThrough) {
    // A wall of clouds across the whole view, 1 s ahead.
    PlanWorld w = Calm();
    for (int y = 0; y <= 9; ++y) w.clouds.push_back(Cloud(2.0f, static_cast<float>(y)));
    EXPECT_FALSE(Plan(w).safe);
}

TEST(Planner, TheSameKnowledgeGivesTheSameMove) {
    PlanWorld w = Calm();
    w.clouds = {Cloud(4.0f, 6.0f), Cloud(8.0f, 2.0f), Cloud(11.0f, 7.0f)};
    w.cages = {{6.0f, 3.5f}};
    const Pelto::PlanResult a = Plan(w), b = Plan(w);
    EXPECT_EQ(a.move, b.move);
    EXPECT_EQ(a.margin, b.margin);
    EXPECT_EQ(a.safe, b.safe);
}

TEST(Planner, GivesTheWholeWayToFollow) {
    // the autoplayer follows a safe plan move by move while the bird is where the plan foresaw it
    PlanWorld w = Calm();
    w.clouds = {Cloud(4.0f, 6.0f), Cloud(8.0f, 2.0f), Cloud(11.0f, 7.0f)};
    const Pelto::PlanResult r = Plan(w), again = Plan(w);
    ASSERT_TRUE(r.safe);
    ASSERT_GE(r.steps, 59);  // six seconds, a move every tenth
    EXPECT_EQ(r.moves[0], r.move);
    for (int m = 0; m < r.steps; ++m) {
        EXPECT_EQ(r.moves[m], again.moves[m]) << m;
        EXPECT_LE(r.yLow[m], r.yHigh[m]) << m;
    }
    // no tap yet: the bird holds its height and state until its stay or the first tap's settle
    int firstTap = 0;
    while (firstTap < r.steps && r.moves[firstTap] == PlanMove::None) ++firstTap;
    EXPECT_LT(firstTap, r.steps);  // the clouds ahead need a tap
    for (int m = 0; m < std::min(firstTap, 24); ++m) {
        EXPECT_FLOAT_EQ(r.yLow[m], 5.0f) << m;
        EXPECT_FLOAT_EQ(r.yHigh[m], 5.0f) << m;
        EXPECT_EQ(r.mode[0][m], Mode::Stay) << m;
        EXPECT_EQ(r.mode[1][m], Mode::Stay) << m;
    }
    // a way that does not live to the end is not given
    for (int y = 0; y <= 9; ++y) w.clouds.push_back(Cloud(2.0f, static_cast<float>(y)));
    EXPECT_EQ(Plan(w).steps, 0);
}

TEST(Planner, NothingKillsPastTheFinish) {
    // the wall of the test above, beyond the finish: the course is gone there
    PlanWorld w = Calm();
    for (int y = 0; y <= 9; ++y) w.clouds.push_back(Cloud(2.0f, static_cast<float>(y)));
    w.safeX = 0.0f;
    EXPECT_TRUE(Plan(w).safe);
}

TEST(Planner, NoWayItGivesRunsThroughACloudNearOrFarAhead) {
    // Far ahead it thinks in coarser steps; a cloud there still stops every way through it. A cloud
    // across the bird's height and one across where its sink takes it, from a second to five ahead.
    struct Case {
        float x, y;
    };
    for (const Case c : {Case{3.0f, 4.8f}, Case{4.5f, 5.0f}, Case{7.0f, 5.0f}, Case{4.5f, 3.0f}, Case{7.0f, 1.5f}}) {
        PlanWorld w = Calm();
        w.horizon = 8.0f;
        w.mayDrop = false;
        w.clouds = {Cloud(c.x, c.y)};
        const Pelto::PlanResult r = Plan(w);
        ASSERT_TRUE(r.safe) << c.x << ", " << c.y;
        const PlanWorld::Box& b = w.clouds[0];
        for (int t = 0; t < r.steps; ++t) {
            const float x = w.birdX + w.speed * 0.1f * static_cast<float>(t + 1);
            if (b.x0 > x + Pelto::PlanRules::kRayAhead || b.x1 < x) continue;  // not on the forward ray
            EXPECT_TRUE(r.yHigh[t] < b.y0 || r.yLow[t] > b.y1)
                << "cloud at " << c.x << ", " << c.y << ": at " << (t + 1) * 0.1f << " s the bird is foreseen at "
                << r.yLow[t] << " to " << r.yHigh[t];
        }
    }
}

TEST(Planner, AWallFarAheadIsAsDeadlyAsANearOne) {
    // Far ahead it thinks in coarser steps: a wall of clouds across the whole view still kills every
    // way, whether it meets the wall where every frame is checked, or where a step is several.
    for (const float x : {2.0f, 4.5f, 6.0f, 8.0f}) {
        PlanWorld w = Calm();
        w.horizon = 8.0f;
        for (int y = -1; y <= 10; ++y) w.clouds.push_back(Cloud(x, static_cast<float>(y)));
        const Pelto::PlanResult r = Plan(w);
        EXPECT_FALSE(r.safe) << "wall at " << x;
        EXPECT_NEAR(r.lived, (x - 1.36f - Pelto::PlanRules::kRayAhead) / w.speed, 0.15f) << "wall at " << x;
    }
}

// Whether any tenth of the way `r` has the bird on the forward ray of the cloud `b`.
bool MeetsCloud(const PlanWorld& w, const Pelto::PlanResult& r, const PlanWorld::Box& b) {
    for (int t = 0; t < r.steps; ++t) {
        const float x = w.birdX + w.speed * 0.1f * static_cast<float>(t + 1);
        if (b.x0 > x + Pelto::PlanRules::kRayAhead || b.x1 < x) continue;
        if (!(r.yHigh[t] < b.y0 || r.yLow[t] > b.y1)) return true;
    }
    return false;
}

void ExpectSameWay(const Pelto::PlanResult& a, const Pelto::PlanResult& b) {
    ASSERT_EQ(a.safe, b.safe);
    ASSERT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.margin, b.margin);
    for (int t = 0; t < a.steps; ++t) {
        EXPECT_EQ(a.moves[t], b.moves[t]) << t;
        EXPECT_EQ(a.yLow[t], b.yLow[t]) << t;
        EXPECT_EQ(a.yHigh[t], b.yHigh[t]) << t;
        EXPECT_EQ(a.mode[0][t], b.mode[0][t]) << t;
        EXPECT_EQ(a.mode[1][t], b.mode[1][t]) << t;
    }
}

TEST(PlannerKeepsItsWay, WithNothingNewTheWayItKeepsIsTheWayASearchFinds) {
    // A way followed again in the world it was made for is foreseen as the search foresaw it, and a
    // search that starts from it gives it back: nothing new, nothing better.
    PlanWorld w = Calm();
    w.horizon = 8.0f;
    w.clouds = {Cloud(4.0f, 6.0f), Cloud(8.0f, 2.0f), Cloud(11.0f, 7.0f)};
    w.cages = {{6.0f, 3.5f}};
    const Pelto::PlanResult r = Plan(w);
    ASSERT_TRUE(r.safe);
    const Pelto::PlanResult rest = Pelto::Follow(w, r, 0);
    ExpectSameWay(rest, r);
    ExpectSameWay(Plan(w, &rest), r);
    ExpectSameWay(Plan(w, &rest, 30), r);
    // the same way a tenth later, as the bird holds its height until its first tap
    ASSERT_EQ(r.moves[0], PlanMove::None);
    PlanWorld later = w;
    later.birdX += later.speed * 0.1f;
    later.timer -= 0.1f;
    const Pelto::PlanResult moved = Pelto::Follow(later, r, 1);
    ASSERT_TRUE(moved.safe);
    for (int t = 0; t + 1 < r.steps; ++t) EXPECT_EQ(moved.moves[t], r.moves[t + 1]) << t;
}

TEST(PlannerKeepsItsWay, AWayItKeepsNeverRunsThroughACloudThatCameIntoViewSince) {
    // The bird's plan on a calm course is to hold and sink; then a cloud comes into view across
    // that way, near or far. The rest of the plan, foreseen anew, dies there, and no search that
    // starts from it, from now or only from a later tenth, gives a way through the cloud: a way
    // round it, or none (when the tenth it searches from is too late to get round).
    struct Case {
        float x, y;
        int from;  // the tenth it searches from
        bool wayRound;
    };
    for (const Case c : {Case{3.0f, 5.0f, 0, true}, Case{5.0f, 4.5f, 0, true}, Case{7.0f, 3.0f, 0, true},
                         Case{7.0f, 3.0f, 30, true}, Case{7.5f, 1.5f, 20, true}, Case{7.5f, 1.5f, 40, false}}) {
        PlanWorld w = Calm();
        w.horizon = 8.0f;
        w.mayDrop = false;
        const Pelto::PlanResult before = Plan(w);
        ASSERT_TRUE(before.safe);
        w.clouds = {Cloud(c.x, c.y)};
        const Pelto::PlanResult rest = Pelto::Follow(w, before, 0);
        if (rest.safe) {
            EXPECT_FALSE(MeetsCloud(w, rest, w.clouds[0])) << c.x << ", " << c.y;
        }
        const Pelto::PlanResult r = Plan(w, &rest, c.from);
        ASSERT_EQ(r.safe, c.wayRound) << c.x << ", " << c.y << " from " << c.from;
        if (!r.safe) continue;
        EXPECT_FALSE(MeetsCloud(w, r, w.clouds[0])) << "cloud at " << c.x << ", " << c.y << " from " << c.from;
        // the tenths before `from` are the rest's, as far as it lived
        for (int t = 0; t < c.from && t < static_cast<int>(rest.lived * 10) - 1; ++t) {
            EXPECT_EQ(r.moves[t], rest.moves[t]) << t;
        }
    }
}

TEST(PlannerKeepsItsWay, AWayItKeepsGivesWayOnlyToAClearlyBetterOne) {
    PlanWorld w = Calm();
    w.horizon = 8.0f;
    w.mayDrop = false;
    // a tap the calm course does not need: kept, a tap is not worth thinking over
    Pelto::PlanResult tapped = Plan(w);
    ASSERT_TRUE(tapped.safe);
    tapped.moves[0] = PlanMove::Call;
    const Pelto::PlanResult kept = Pelto::Follow(w, tapped, 0);
    ASSERT_TRUE(kept.safe);
    EXPECT_EQ(Plan(w, &kept).move, PlanMove::Call);
    EXPECT_EQ(Plan(w).move, PlanMove::None);
    // a way that passes close under a cloud, when another keeps well clear of it: it takes the other
    w.clouds = {Cloud(4.0f, 6.9f)};
    const Pelto::PlanResult close = Pelto::Follow(w, tapped, 0);
    ASSERT_TRUE(close.safe);
    ASSERT_LT(close.margin, 0.5f);
    const Pelto::PlanResult r = Plan(w, &close);
    ASSERT_TRUE(r.safe);
    EXPECT_GT(r.margin, close.margin + 0.1f);
}

TEST(AutoPlayerSettle, ABirdSettlesWithinThreeUnitsOfItsNest) {
    // within 3 units horizontally it settles at its next flight step, however far below the nest is
    EXPECT_FLOAT_EQ(Pelto::AutoPlayer::SettleIn(2.0f, 5.0f, 0.0f, -20.0f, 30.0f), Pelto::PlanRules::kFrame);
    // from the side of the view: straight at the nest, 30 units a second, until 3 units off
    const float t = Pelto::AutoPlayer::SettleIn(8.0f, 0.0f, 0.0f, -6.0f, 30.0f);
    EXPECT_NEAR(t, 5.0f * 10.0f / (30.0f * 8.0f) + Pelto::PlanRules::kFrame, 1e-4f);
    // the deeper the nest, the longer the flight
    EXPECT_GT(Pelto::AutoPlayer::SettleIn(8.0f, 0.0f, 0.0f, -30.0f, 30.0f), t);
}

}  // namespace
