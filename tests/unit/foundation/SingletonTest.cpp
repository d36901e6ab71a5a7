/*
 * Checks two ways of reaching one shared object: a plain class built on first use, and a component
 * looked up in the loaded scene, with a new one created when the lookup finds none. The component
 * tests work on the process-wide World, which the fixture resets around them. They register
 * scenes, load one and only then ask for the instance, because the answer depends on what is
 * loaded at that moment.
 */
#include "foundation/MonoSingleton.h"
#include "foundation/Singleton.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

using engine::Ref;
using engine::SceneObject;
using engine::World;

namespace Pelto {
// A manager of the game's kind, as the game scene would hold one.
class SingletonProbe : public Mornel::MonoSingleton<SingletonProbe> {
public:
    int value = 0;
};
}  // namespace Pelto

namespace {

using Pelto::SingletonProbe;

struct Counter : Mornel::Singleton<Counter> {
    Counter() { ++constructed; }
    // Counts constructor runs across the process, so a second construction behind either accessor
    // would show as 2.
    static inline int constructed = 0;
    int value = 0;
};

TEST(SingletonTest, TheInstanceIsCreatedOnceOnFirstUseAndKept) {
    Counter& first = Counter::Get();
    first.value = 7;
    EXPECT_EQ(&Counter::Instance(), &first);
    EXPECT_EQ(Counter::Get().value, 7);
    EXPECT_EQ(Counter::constructed, 1);
}

class MonoSingletonTest : public ::testing::Test {
protected:
    void SetUp() override { World::Get().Reset(); }
    // Resetting afterwards as well keeps a persistent object created here from being found by a
    // later test.
    void TearDown() override { World::Get().Reset(); }

    // Scene 0 holds one probe when `withProbe`, scene 1 holds one always.
    void RegisterScenes(bool withProbe) {
        World::Get().RegisterScene(0, "Game", [withProbe](engine::Scene& scene) {
            scene.CreateObject("Other");
            if (withProbe) scene.CreateObject("Manager")->AddComponent<SingletonProbe>();
        });
        World::Get().RegisterScene(1, "WithProbe", [](engine::Scene& scene) {
            scene.CreateObject("Manager")->AddComponent<SingletonProbe>();
        });
    }
};

TEST_F(MonoSingletonTest, InstanceIsTheComponentOfTheSceneLoadedAtTheMomentOfAccess) {
    RegisterScenes(true);
    World& world = World::Get();
    world.LoadSceneNow(0);
    // Held as a Ref because it must turn false once the next load destroys the component. A raw
    // pointer would dangle and could not be tested.
    Ref<SingletonProbe> first = SingletonProbe::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), world.activeScene()->Find("Manager")->GetComponent<SingletonProbe>());
    EXPECT_EQ(SingletonProbe::Instance(), first.Get());

    world.LoadSceneNow(0);
    EXPECT_FALSE(first) << "the old scene's component went with its scene";
    SingletonProbe* second = SingletonProbe::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second, world.activeScene()->Find("Manager")->GetComponent<SingletonProbe>());
    EXPECT_EQ(world.persistentScene().roots().size(), 0u) << "nothing was created";
}

TEST_F(MonoSingletonTest, WithoutAComponentTheFirstAccessCreatesOneThatSurvivesLoadsAndStays) {
    RegisterScenes(false);
    World& world = World::Get();
    world.LoadSceneNow(0);
    Ref<SingletonProbe> created = SingletonProbe::Instance();
    ASSERT_TRUE(created);
    SceneObject& object = created->sceneObject();
    EXPECT_EQ(object.name(), "Pelto::SingletonProbe");
    // Living in the persistent scene is what lets the created object outlast the loads below.
    EXPECT_EQ(object.scene(), &world.persistentScene());
    created->value = 3;
    EXPECT_EQ(SingletonProbe::Instance(), created.Get());

    world.LoadSceneNow(0);
    ASSERT_TRUE(created);
    EXPECT_EQ(SingletonProbe::Instance(), created.Get());
    // A later scene that brings its own component does not take over.
    world.LoadSceneNow(1);
    ASSERT_TRUE(created);
    EXPECT_EQ(SingletonProbe::Instance(), created.Get());
    EXPECT_EQ(SingletonProbe::Instance()->value, 3);
    EXPECT_EQ(world.persistentScene().roots().size(), 1u) << "created once";
}

TEST_F(MonoSingletonTest, AnInactiveComponentIsNotTheInstance) {
    RegisterScenes(true);
    World& world = World::Get();
    world.LoadSceneNow(0);
    SceneObject* manager = world.activeScene()->Find("Manager");
    // The component still exists and GetComponent still finds it, but the lookup passes it over,
    // so Instance falls back to creating an object named after the class.
    manager->SetActive(false);
    SingletonProbe* instance = SingletonProbe::Instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, manager->GetComponent<SingletonProbe>());
    EXPECT_EQ(instance->sceneObject().name(), "Pelto::SingletonProbe");
}

}  // namespace
