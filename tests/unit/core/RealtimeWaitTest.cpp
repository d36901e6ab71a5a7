/*
 * Steps the engine clock in fixed frames and counts how many a real-time wait needs before it
 * reports done. The clock is shared by the process, so a test resets it before it starts a wait.
 */
#include "engine/core/RealtimeWait.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The cap turns a wait that never ends into a wrong count instead of a hang.
int FramesUntilDone(engine::RealtimeWait& wait) {
    int frames = 0;
    while (!wait.Done() && frames < 10000) {
        engine::Time::Advance(kFrame);
        ++frames;
    }
    return frames;
}

TEST(RealtimeWaitTest, AWaitEndsAtTheFrameItsSecondsHavePassed) {
    struct Case {
        double seconds;
        int frames;
    };
    // A wait of 0.01 s is shorter than a frame and ends at the first one, while zero and negative
    // waits are done before the clock moves.
    const Case cases[] = {{1.5, 90}, {0.5, 30}, {1.0 / 60, 1}, {0, 0}, {-1, 0}, {0.01, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        engine::Time::Reset();
        engine::Time::Advance(kFrame * 7);  // started at some time into the run
        engine::RealtimeWait wait(c.seconds);
        EXPECT_EQ(FramesUntilDone(wait), c.frames);
    }
}

TEST(RealtimeWaitTest, TheTimeScaleDoesNotStretchIt) {
    engine::Time::Reset();
    engine::Time::SetTimeScale(0);
    engine::RealtimeWait wait(1.5);
    EXPECT_TRUE(wait.waiting());
    EXPECT_EQ(FramesUntilDone(wait), 90);
    engine::Time::Reset();
}

TEST(RealtimeWaitTest, AnUnstartedOrCancelledWaitIsDoneAndAStartAgainBeginsFromNow) {
    engine::Time::Reset();
    engine::RealtimeWait wait;
    EXPECT_TRUE(wait.Done());
    wait.Start(1);
    EXPECT_NEAR(wait.remaining(), 1, 1e-9);
    wait.Cancel();
    EXPECT_TRUE(wait.Done());
    EXPECT_EQ(wait.remaining(), 0);
    // The 30 frames spent on this wait must not count towards the next: the restart needs 60 more,
    // not 30.
    wait.Start(1);
    for (int i = 0; i < 30; ++i) engine::Time::Advance(kFrame);
    wait.Start(1);
    EXPECT_EQ(FramesUntilDone(wait), 60);
}

}  // namespace
