// A called bird still on its way when the stack under the player's bird gets shorter: the top bird
// dropped, or a bird of the stack killed by a cloud. The bird on its way must settle in the new
// lowest nest, under the last bird left, and once it has (and the player's bird has landed after a
// drop) the nests run 0 to n - 1 down the stack, two units apart, with no gap where a bird left.
#include "RunFixture.h"

#include <vector>

namespace {

using Pelto::CalledBird;
using test::RunTest;

struct Shrink {
    const char* name;
    void (*cause)(const std::vector<CalledBird*>& stack, engine::SceneObject& cloud);
    size_t left;  // settled birds left once the stack has shrunk
};

const Shrink kShrinks[] = {
    {"the top bird dropped",
     [](const std::vector<CalledBird*>&, engine::SceneObject&) { Pelto::GameMgr::Instance()->HandleUncallBird(); }, 3},
    // the top bird dies; of the others only the new top stays, the rest fly off
    {"the top bird killed by a cloud",
     [](const std::vector<CalledBird*>& stack, engine::SceneObject& cloud) { stack[0]->OnCollisionEnter(cloud); }, 1},
};

TEST_F(RunTest, ABirdOnItsWayWhenTheStackShrinksSettlesInTheNewLowestNest) {
    for (const Shrink& c : kShrinks) {
        SCOPED_TRACE(c.name);
        Load();
        Frames(1);
        StartPlaying();
        CallAndSettle(4);
        std::vector<CalledBird*> stack;
        for (auto& r : Mgr().calledBirds) stack.push_back(r.Get());
        engine::SceneObject* cloud = engine::World::Get().CreateObject("cloud");
        cloud->SetTag("Enemy");

        Mgr().HandleCallBird();
        Frames(1);
        engine::SceneObject* fifth = Find("CallBird5");
        ASSERT_NE(fifth, nullptr) << "the fifth call spawned no bird";
        CalledBird* late = fifth->GetComponent<CalledBird>();
        ASSERT_NE(late, nullptr);
        c.cause(stack, *cloud);
        ASSERT_EQ(Mgr().calledBirds.size(), c.left);
        ASSERT_EQ(late->state(), CalledBird::EState::Fly) << "the new bird is still on its way as the stack shrinks";

        ASSERT_TRUE(FramesUntil([&] { return late->state() != CalledBird::EState::Fly; }, 120));
        ASSERT_TRUE(FramesUntil([] { return !Mgr().IsMainBirdFall(); }, 300)) << "the player's bird never landed";
        Frames(2);
        const auto& list = Mgr().calledBirds;
        ASSERT_EQ(list.size(), c.left + 1);
        EXPECT_EQ(list.back().Get(), late) << "the new bird is the lowest";
        EXPECT_EQ(late->state(), CalledBird::EState::Stay);
        const float birdY = BirdAt().y;
        for (size_t i = 0; i < list.size(); ++i) {
            ASSERT_TRUE(list[i]) << i;
            EXPECT_EQ(list[i]->intoNestIndex(), static_cast<int>(i)) << "bird " << i << " of " << list.size();
            // nest i hangs 1.17 + 2 i below the player's bird
            EXPECT_NEAR(birdY - list[i]->transform().position().y, 1.75f / 1.5f + 2.0f * static_cast<float>(i), 0.05f)
                << "bird " << i;
        }
    }
}

}  // namespace
