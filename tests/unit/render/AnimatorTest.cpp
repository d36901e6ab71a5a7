/*
 * Checks that an Animator puts a controller's frames on the SpriteRenderer of the same object. The
 * fixture makes one bird with a looping and a non-looping state but sets no controller, so a test
 * calls SetController first, advances time with Frames, then reads the shown sprite or the
 * animator's own frame index.
 */
#include "RenderFixture.h"

#include "engine/render/Animator.h"

using engine::Animator;
using engine::AnimatorController;
using engine::SpritePtr;
using engine::Sprites;

namespace {

class AnimatorTest : public test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The pictures have to exist on disk before the loads below can find them.
        for (const char* name : {"f0", "f1", "f2"}) WriteSprite(name, test::SquareSvg("#123456"));
        f0 = Sprites::Load("Sprite/f0");
        f1 = Sprites::Load("Sprite/f1");
        f2 = Sprites::Load("Sprite/f2");
        auto c = std::make_shared<AnimatorController>();
        c->AddState("Fly", {f0, f1, f2}, 10);
        c->AddState("Die", {f2, f0}, 5, false);
        flying = c;
        engine::SceneObject* o = engine::World::Get().CreateObject("Bird");
        renderer = o->AddComponent<engine::SpriteRenderer>();
        animator = o->AddComponent<Animator>();
    }
    SpritePtr f0, f1, f2;
    std::shared_ptr<const AnimatorController> flying;
    engine::SpriteRenderer* renderer = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, AControllerSetAtRunTimePlaysItsDefaultStateFrameByFrame) {
    animator->SetController(flying);
    EXPECT_EQ(renderer->sprite(), f0) << "the first frame shows at once";
    Frames(1);  // the start frame
    struct Step {
        int frames;  // frames of 1/60 s from here
        SpritePtr* shown;
    };
    // At 10 pictures a second each lasts 6 frames of 1/60 s. The start frame counts: the totals
    // run 5, 6, 12, 17, 18, 24, so f1 appears exactly at 6 and the loop is back at f0 at 18.
    const Step steps[] = {{4, &f0}, {1, &f1}, {6, &f2}, {5, &f2}, {1, &f0}, {6, &f1}};
    int total = 1;
    for (const Step& s : steps) {
        Frames(s.frames);
        total += s.frames;
        EXPECT_EQ(renderer->sprite(), *s.shown) << "after " << total << " frames";
    }
}

TEST_F(AnimatorTest, ANonLoopingStateHoldsItsLastFrame) {
    animator->SetController(flying);
    Frames(1);
    animator->Play("Die");
    EXPECT_EQ(renderer->sprite(), f2);
    EXPECT_FALSE(animator->isFinished());
    // At 5 pictures a second f2 lasts 0.2 s, which is these 12 frames. The state has run out after
    // 24, so the 120 further frames would show any wrap back to f2.
    Frames(12);
    EXPECT_EQ(renderer->sprite(), f0);
    Frames(120);
    EXPECT_EQ(renderer->sprite(), f0);
    EXPECT_TRUE(animator->isFinished());
}

TEST_F(AnimatorTest, PlayingTheStateAlreadyPlayingGoesOnUnlessRestarted) {
    animator->SetController(flying);
    // 8/60 s is 0.133 s, inside the second picture (0.1 to 0.2 s), so a restart would show as
    // index 0.
    Frames(8);
    EXPECT_EQ(animator->frame(), 1);
    animator->Play("Fly");
    EXPECT_EQ(animator->frame(), 1);
    animator->Play("Fly", true);
    EXPECT_EQ(animator->frame(), 0);
    animator->Play("Nope");
    EXPECT_EQ(animator->state()->name, "Fly") << "an unknown state keeps the current one";
}

TEST_F(AnimatorTest, ANewControllerStartsOverAndAHeldClockHoldsTheFrame) {
    animator->SetController(flying);
    Frames(8);
    auto other = std::make_shared<AnimatorController>("Idle", std::vector<SpritePtr>{f2, f1}, 10);
    animator->SetController(other);
    EXPECT_EQ(renderer->sprite(), f2);
    EXPECT_EQ(animator->frame(), 0);

    engine::Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(renderer->sprite(), f2) << "game time stands still";
    engine::Time::SetTimeScale(1);
    // The time scale is back at 1, so only the zero speed can hold the frame here. Neither hold
    // may add time, or the 3 frames below would not land on the change.
    animator->SetSpeed(0);
    Frames(30);
    EXPECT_EQ(renderer->sprite(), f2);
    animator->SetSpeed(2);
    Frames(3);
    EXPECT_EQ(renderer->sprite(), f1) << "twice as fast: 0.1 s of the state in 0.05 s";
}

}  // namespace
