// The game's own player: what it does for what it sees. The cases that matter most keep the bird
// alive: the last bird of the stack is never dropped (the bird would sink for good), a bird sinking
// after a drop with nothing under it is caught by a call, and no second drop comes before a landing.
#include "game/AutoPlayer.h"

#include <gtest/gtest.h>

namespace {

using Pelto::AutoPlayer;
using Move = AutoPlayer::Move;
using Sight = AutoPlayer::Sight;

// A bird at the height it likes, clear all round, with a stack of `stack`.
Sight Calm(int stack) {
    Sight s;
    s.birdY = 5.5f;
    s.targetY = 5.5f;
    s.stack = stack;
    s.clearAbove = 0.5f;
    s.clearBelow = 0.5f;
    return s;
}

struct Case {
    const char* what;
    Sight sight;
    Move move;
};

Sight With(Sight s, void (*change)(Sight&)) {
    change(s);
    return s;
}

TEST(AutoPlayerDecide, MovesForWhatItSees) {
    const Case cases[] = {
        {"calm at its height", Calm(2), Move::None},
        {"below its height", With(Calm(2), [](Sight& s) { s.birdY = 4.0f; }), Move::Call},
        {"sinking after its stay", With(Calm(2), [](Sight& s) { s.sinking = true; }), Move::Call},
        {"sinking under a cloud", With(Calm(2), [](Sight& s) { s.sinking = true; s.riseClear = false; }), Move::None},
        {"high with a stack: a drop for the skill", With(Calm(2), [](Sight& s) { s.birdY = 7.5f; }), Move::Uncall},
        {"high with a drop into a cloud", With(Calm(2), [](Sight& s) { s.birdY = 7.5f; s.dropClear = false; }),
         Move::None},
        {"cloud ahead above a tall stack",
         With(Calm(AutoPlayer::kTallStack), [](Sight& s) { s.riseClear = false; }), Move::Uncall},
        {"cloud ahead above a short stack", With(Calm(1), [](Sight& s) { s.riseClear = false; }), Move::None},
        {"deadly ahead, a lane just above",
         With(Calm(2), [](Sight& s) { s.laneClear = false; s.clearAbove = 0.5f; s.clearBelow = 3.0f; }), Move::Call},
        {"deadly ahead, only a lane below",
         With(Calm(2), [](Sight& s) { s.laneClear = false; s.clearAbove = -1; s.clearBelow = 1.0f; }), Move::Uncall},
        {"deadly ahead, a lane below, no stack: the sink starts",
         With(Calm(0), [](Sight& s) { s.laneClear = false; s.clearAbove = -1; s.clearBelow = 1.0f; }), Move::Uncall},
        {"deadly ahead, nowhere to go", With(Calm(2), [](Sight& s) { s.laneClear = false; s.clearAbove = -1; s.clearBelow = -1; }),
         Move::Call},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoPlayer::Decide(c.sight), c.move) << c.what;
}

TEST(AutoPlayerDecide, KeepsTheLastBirdAndCatchesADrop) {
    const Case cases[] = {
        {"the last bird under a deadly cloud: rise instead",
         With(Calm(1), [](Sight& s) { s.laneClear = false; s.clearAbove = -1; s.clearBelow = 1.0f; }), Move::Call},
        {"the last bird, high", With(Calm(1), [](Sight& s) { s.birdY = 8.0f; }), Move::None},
        {"dropping onto the stack: wait for the landing", With(Calm(2), [](Sight& s) { s.dropping = true; s.birdY = 3.0f; }),
         Move::None},
        {"dropping onto the stack under a deadly cloud",
         With(Calm(2), [](Sight& s) { s.dropping = true; s.laneClear = false; }), Move::None},
        {"dropping with nothing under it: catch it", With(Calm(0), [](Sight& s) { s.dropping = true; }), Move::Call},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoPlayer::Decide(c.sight), c.move) << c.what;
}

}  // namespace
