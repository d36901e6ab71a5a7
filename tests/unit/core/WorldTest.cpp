/*
 * Drives the shared world frame by frame and compares what its components recorded with the
 * expected order of hooks, named calls, removals and scene switches. A test registers a scene with
 * a builder function, loads it, steps it with Frames and then reads the journal or a call log.
 * Clearing the journal between steps narrows a check to the hooks that follow. The world and the
 * clock are process-wide, so the fixture resets both before a test. Time is counted in frames: 60
 * of them make one second.
 */
#include "Probe.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using engine::Ref;
using engine::SceneObject;
using engine::World;
using test::Journal;
using test::Probe;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Reset();
        engine::Time::Reset();
    }
    // Runs while the fixture's journal still exists, because probes that go away in the reset may
    // write to it.
    void TearDown() override { World::Get().Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Frame(kFrame);
    }
    Journal journal;
};

// The smallest scene: set up, activate, tick, remove.
TEST_F(WorldTest, HelloSceneRunsCreationOfEveryComponentBeforeAnyStart) {
    World& world = World::Get();
    world.RegisterScene(0, "Hello", [&](engine::Scene& scene) {
        SceneObject* a = scene.CreateObject("A");
        a->AddComponent<Probe>(journal, "a1");
        a->AddComponent<Probe>(journal, "a2");
        SceneObject* b = scene.CreateObject("B", a);
        b->AddComponent<Probe>(journal, "b");
    });
    world.LoadSceneNow(0);
    // Awake and OnEnable come as a pair for one component before the next component gets its
    // Awake, and the parent's components come before the child's.
    EXPECT_EQ(journal.Text(), "a1.Awake a1.OnEnable a2.Awake a2.OnEnable b.Awake b.OnEnable");
    journal.Clear();
    Frames(1);
    // Starts wait for the first frame and all run before any Update, so an Update can rely on the
    // other components of the scene having started.
    EXPECT_EQ(journal.Text(), "a1.Start a2.Start b.Start a1.Update a2.Update b.Update");
    journal.Clear();
    Frames(1);
    EXPECT_EQ(journal.Text(), "a1.Update a2.Update b.Update");
}

TEST_F(WorldTest, StartsRunByStartOrderWithinAFrame) {
    World& world = World::Get();
    world.RegisterScene(0, "Order", [&](engine::Scene& scene) {
        scene.CreateObject("Switcher")->AddComponent<Probe>(journal, "switcher", 10);
        // Created second but started first, because -10 sorts before 10.
        scene.CreateObject("Manager")->AddComponent<Probe>(journal, "manager", -10);
    });
    world.LoadSceneNow(0);
    // Drops the lines of the load, so that index 0 below is the first Start.
    journal.Clear();
    Frames(1);
    EXPECT_EQ(journal.lines[0], "manager.Start");
    EXPECT_EQ(journal.lines[1], "switcher.Start");
}

TEST_F(WorldTest, ActivationChangesRunEnableAndDisableAndOnlyActiveObjectsTick) {
    World& world = World::Get();
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
    world.RegisterScene(0, "Act", [&](engine::Scene& scene) {
        parent = scene.CreateObject("P");
        child = scene.CreateObject("C", parent);
        child->AddComponent<Probe>(journal, "c");
        // Switched off while the scene is still being built, so the probe gets no Awake until the
        // first step below activates its object.
        child->SetActive(false);
    });
    world.LoadSceneNow(0);
    Frames(1);
    EXPECT_EQ(journal.Text(), "") << "an inactive object is not even created";

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* expected;
    };
    // The steps build on each other and must stay in this order. While the parent is off the child
    // keeps its own active flag, which is why reactivating the parent is enough to enable the
    // probe again. Awake and Start appear once in the whole table; later switches bring only
    // OnEnable or OnDisable.
    const Step steps[] = {
        {"activate child", [&] { child->SetActive(true); }, "c.Awake c.OnEnable"},
        {"next frame starts then ticks", [&] { Frames(1); }, "c.Start c.Update"},
        {"deactivate parent", [&] { parent->SetActive(false); }, "c.OnDisable"},
        {"inactive does not tick", [&] { Frames(2); }, ""},
        {"reactivate parent", [&] { parent->SetActive(true); }, "c.OnEnable"},
        {"started once only", [&] { Frames(1); }, "c.Update"},
        {"disable the component", [&] { child->GetComponent<Probe>()->SetEnabled(false); }, "c.OnDisable"},
        {"disabled does not tick", [&] { Frames(1); }, ""},
        {"setting the same value does nothing", [&] { child->SetActive(true); }, ""},
    };
    for (const auto& step : steps) {
        journal.Clear();
        step.act();
        EXPECT_EQ(journal.Text(), step.expected) << step.what;
    }
}

TEST_F(WorldTest, RemovalWaitsForTheEndOfTheFrameAndRefsEmpty) {
    World& world = World::Get();
    SceneObject* victim = nullptr;
    SceneObject* killer = nullptr;
    world.RegisterScene(0, "Rm", [&](engine::Scene& scene) {
        killer = scene.CreateObject("Killer");
        victim = scene.CreateObject("Victim");
        // The child's probe is added before the victim's, yet the expected text below has the
        // victim first: order follows the hierarchy, not the order of these lines.
        scene.CreateObject("Child", victim)->AddComponent<Probe>(journal, "child");
        victim->AddComponent<Probe>(journal, "victim");
    });
    world.LoadSceneNow(0);
    Frames(1);
    Ref<SceneObject> ref(victim);
    Ref<Probe> probe(victim->GetComponent<Probe>());
    // This probe joins after the load, so it ticks behind victim and child although its object was
    // the first one created.
    auto* k = killer->AddComponent<Probe>(journal, "killer");
    k->onUpdate = [&] {
        if (ref) world.Destroy(ref.Get());
    };
    journal.Clear();
    Frames(1);
    // Removal goes over the whole tree twice: OnDisable for victim and child, then OnDestroy for
    // both. An OnDestroy therefore runs when the entire tree has already been disabled.
    EXPECT_EQ(journal.Text(),
              "killer.Start victim.Update child.Update killer.Update "
              "victim.OnDisable child.OnDisable victim.OnDestroy child.OnDestroy")
        << "the victim still ticks in the frame it is removed";
    // Both references empty themselves, including the one to a component of the removed object, so
    // holders can test them instead of keeping raw pointers.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_EQ(world.activeScene()->Find("Victim"), nullptr);
}

TEST_F(WorldTest, DelayedRemovalWaitsItsSeconds) {
    World& world = World::Get();
    world.RegisterScene(0, "Rm", [](engine::Scene&) {});
    world.LoadSceneNow(0);
    Ref<SceneObject> ref(world.CreateObject("Doomed"));
    world.Destroy(ref.Get(), 1.0f);
    // One second is 60 frames, so after 59 the object must still be there.
    Frames(59);
    EXPECT_TRUE(ref);
    Frames(1);
    EXPECT_FALSE(ref) << "removed in the frame its second is up";
}

// Offers two calls that can be scheduled by name. They are defined in the constructor, so a test
// can invoke them as soon as the component is added. The log entries carry the frame number, which
// shows when a call ran and not just that it did.
class Caller : public engine::Component {
public:
    explicit Caller(std::vector<std::string>& log) : _log(&log) {
        DefineCall("Ping", [this] { _log->push_back(fmt::format("Ping@{}", engine::Time::frameCount())); if (onPing) onPing(); });
        DefineCall("Pong", [this] { _log->push_back(fmt::format("Pong@{}", engine::Time::frameCount())); });
    }
    std::function<void()> onPing;

private:
    // Not owned. The vector is a local of the test, so the calls may fire only while that test is
    // running its frames.
    std::vector<std::string>* _log;
};

TEST_F(WorldTest, CallsByNameRunLaterRepeatAndCancel) {
    World& world = World::Get();
    world.RegisterScene(0, "Calls", [](engine::Scene&) {});
    world.LoadSceneNow(0);
    std::vector<std::string> log;
    auto* c = world.CreateObject("C")->AddComponent<Caller>(log);

    c->Invoke("Ping", 0.5f);
    EXPECT_TRUE(c->IsInvoking("Ping"));
    EXPECT_FALSE(c->IsInvoking("Pong"));
    // Half a second is 30 frames, and the clock was reset in SetUp, so the call lands on frame 30.
    Frames(30);
    EXPECT_EQ(log, std::vector<std::string>{"Ping@30"});
    EXPECT_FALSE(c->IsInvoking("Ping")) << "a call that ran is no longer pending";

    log.clear();
    c->InvokeRepeating("Pong", 0.0f, 0.25f);  // due at 0.5, 0.75, 1.0: frames 31 (next pass), 45, 60
    // Repeats are counted from the time a call was due, not from when it ran. The first is due at
    // 0.5 but runs a frame late, at 31; the second is still due at 0.75, which is frame 45 and not
    // 46.
    Frames(31);
    EXPECT_EQ(log, (std::vector<std::string>{"Pong@31", "Pong@45", "Pong@60"}));
    EXPECT_TRUE(c->IsInvoking("Pong"));
    c->CancelInvoke("Pong");
    EXPECT_FALSE(c->IsInvoking("Pong"));
    log.clear();
    Frames(60);
    EXPECT_TRUE(log.empty());
}

TEST_F(WorldTest, ACallScheduledWhileCallsRunWaitsForTheNextPass) {
    World& world = World::Get();
    world.RegisterScene(0, "Calls", [](engine::Scene&) {});
    world.LoadSceneNow(0);
    std::vector<std::string> log;
    auto* c = world.CreateObject("C")->AddComponent<Caller>(log);
    // A zero delay inside a running call must not join the pass under way. Otherwise a call that
    // schedules itself again with no delay would keep that pass from ending.
    c->onPing = [&] { c->Invoke("Pong", 0); };
    c->Invoke("Ping", 0);
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"Ping@1"});
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Ping@1", "Pong@2"}));
}

TEST_F(WorldTest, ARepeatingCallMayCancelItself) {
    World& world = World::Get();
    world.RegisterScene(0, "Calls", [](engine::Scene&) {});
    world.LoadSceneNow(0);
    std::vector<std::string> log;
    auto* c = world.CreateObject("C")->AddComponent<Caller>(log);
    c->onPing = [&] {
        // The entry is logged before onPing runs, so the size is 2 during the second Ping, and
        // cancelling there must prevent a third. Left alone, the call would run about ten times in
        // these 60 frames.
        if (log.size() == 2) c->CancelInvoke("Ping");
    };
    c->InvokeRepeating("Ping", 0, 0.1f);
    Frames(60);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(WorldTest, CallsOfARemovedComponentAreDropped) {
    World& world = World::Get();
    world.RegisterScene(0, "Calls", [](engine::Scene&) {});
    world.LoadSceneNow(0);
    std::vector<std::string> log;
    SceneObject* o = world.CreateObject("C");
    o->AddComponent<Caller>(log)->Invoke("Ping", 0.1f);
    // The call is due after 6 frames, but its component goes at the end of the first. The 20
    // frames go well past the due time.
    world.Destroy(o);
    Frames(20);
    EXPECT_TRUE(log.empty());
}

TEST_F(WorldTest, ASceneLoadEndsTheOldSceneAndKeepsSurvivors) {
    World& world = World::Get();
    world.RegisterScene(0, "First", [&](engine::Scene& scene) {
        scene.CreateObject("Old")->AddComponent<Probe>(journal, "old");
    });
    world.RegisterScene(1, "Second", [&](engine::Scene& scene) {
        scene.CreateObject("New")->AddComponent<Probe>(journal, "new");
    });
    world.LoadSceneNow(0);
    Frames(1);
    Ref<SceneObject> old(world.activeScene()->Find("Old"));
    SceneObject* keeper = world.CreateObject("Keeper");
    keeper->AddComponent<Probe>(journal, "keeper");
    // Takes the object out of the fate of the scene it was created in, so the load below must
    // leave it in place.
    world.DontDestroyOnLoad(*keeper);
    Ref<SceneObject> keep(keeper);
    // Gets the keeper's Start out of the way before the journal is cleared.
    Frames(1);

    journal.Clear();
    // Only asks for the switch; the old scene stays whole until the next frame has run.
    world.LoadScene(1);
    EXPECT_TRUE(old) << "a load waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(old);
    EXPECT_TRUE(keep);
    EXPECT_EQ(world.activeScene()->buildIndex(), 1);
    // The keeper has a Probe too, but the search must give the one in the new active scene.
    EXPECT_EQ(world.FindObjectOfType<Probe>(), world.activeScene()->Find("New")->GetComponent<Probe>());
    EXPECT_NE(journal.Text().find("old.OnDestroy"), std::string::npos);
    EXPECT_NE(journal.Text().find("new.Awake"), std::string::npos);
    // Surviving means being left alone: the keeper is not disabled and enabled again around the
    // switch.
    EXPECT_EQ(journal.Text().find("keeper.OnDisable"), std::string::npos);
}

// The first frame drawn of a scene shows it started: a load switches at the end of a frame, and its
// start hooks (and the starts of what those hooks show) run before that frame draws.
TEST_F(WorldTest, ALoadedSceneHasStartedBeforeItsFirstFrameIsDrawn) {
    World& world = World::Get();
    Ref<SceneObject> shownLater;
    world.RegisterScene(0, "First", [](engine::Scene& scene) { scene.CreateObject("Old"); });
    world.RegisterScene(1, "Second", [&](engine::Scene& scene) {
        Probe* manager = scene.CreateObject("Manager")->AddComponent<Probe>(journal, "manager");
        SceneObject* title = scene.CreateObject("Title");
        title->AddComponent<Probe>(journal, "title");
        // Inactive from the start, so the title's hooks can come only from the manager's Start,
        // which runs after the load.
        title->SetActive(false);
        shownLater = title;
        manager->onStart = [&] { shownLater->SetActive(true); };
    });
    std::vector<std::string> drawn;  // per drawn frame: the scene and the starts it had seen
    // Takes a snapshot at the moment of drawing, so a Start that ran later in the frame would be
    // missing from the text.
    world.SetPhase(engine::FramePhase::Draw, [&] {
        drawn.push_back(world.activeScene()->name() + ":" + journal.Text());
    });
    world.LoadSceneNow(0);
    Frames(1);
    journal.Clear();
    world.LoadScene(1);
    Frames(1);
    // One entry is from the first scene and one from the frame that switched, which already draws
    // the new scene.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1], "Second:manager.Awake manager.OnEnable manager.Start title.Awake title.OnEnable title.Start");
    journal.Clear();
    Frames(1);
    EXPECT_EQ(journal.Text(), "manager.Update title.Update") << "each started once";
}

TEST_F(WorldTest, AnAsynchronousLoadHoldsAtNineTenthsUntilAllowed) {
    World& world = World::Get();
    world.RegisterScene(0, "Loading", [](engine::Scene&) {});
    world.RegisterScene(1, "Game", [](engine::Scene& s) { s.CreateObject("GameThing"); }, 0.5f);
    world.LoadSceneNow(0);
    auto op = world.LoadSceneAsync(1);
    op->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    // A quarter of a second: the load has visibly moved on but has not reached its holding point.
    Frames(15);
    EXPECT_GT(op->progress(), 0.2f);
    EXPECT_LT(op->progress(), 0.9f);
    // Two more seconds are far longer than the load needs, so what holds it at 0.9 is the missing
    // permission, and the old scene stays active meanwhile.
    Frames(120);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world.activeScene()->buildIndex(), 0);
    op->SetAllowSceneActivation(true);
    // The work is already done, so a single frame after the permission is enough to switch.
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(world.activeScene()->buildIndex(), 1);
    EXPECT_NE(world.activeScene()->Find("GameThing"), nullptr);
}

TEST_F(WorldTest, SpawnRunsCreationAtOnceAndStartBeforeTheFirstTick) {
    World& world = World::Get();
    world.RegisterScene(0, "S", [](engine::Scene&) {});
    world.LoadSceneNow(0);
    engine::Template templ{"Bird", [&](SceneObject& root) {
                               root.AddComponent<Probe>(journal, "bird");
                               root.transform().SetLocalPosition({2, 3, 1});
                               world.CreateObject("Wing", &root)->AddComponent<Probe>(journal, "wing");
                           }};
    SceneObject* bird = world.Spawn(templ);
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(journal.Text(), "bird.Awake bird.OnEnable wing.Awake wing.OnEnable");
    // The position set in the builder is kept; spawning does not put the object back at the
    // origin.
    EXPECT_EQ(bird->transform().position(), (engine::Vec3{2, 3, 1}));
    journal.Clear();
    Frames(1);
    EXPECT_EQ(journal.Text(), "bird.Start wing.Start bird.Update wing.Update");

    engine::ScopedLogCapture capture;
    // A template without a builder cannot make anything: the result is null, with one log line
    // that names the template so the mistake can be found.
    EXPECT_EQ(world.Spawn(engine::Template{"Nothing", {}}), nullptr);
    EXPECT_EQ(capture.Count("Nothing"), 1);
}

TEST_F(WorldTest, HooksMayRemoveAndSpawnWhileTheFrameRuns) {
    World& world = World::Get();
    world.RegisterScene(0, "S", [](engine::Scene&) {});
    world.LoadSceneNow(0);
    engine::Template templ{"Egg", [&](SceneObject& root) { root.AddComponent<Probe>(journal, "egg"); }};
    SceneObject* hen = world.CreateObject("Hen");
    auto* probe = hen->AddComponent<Probe>(journal, "hen");
    int spawned = 0;
    probe->onUpdate = [&] {
        // The limit bounds the damage if the hen were to keep ticking. Since it is removed at the
        // end of its first frame, the counter must stop at 1 even though three frames run.
        if (spawned++ < 3) world.Spawn(templ);
        world.Destroy(hen);
    };
    Frames(3);
    EXPECT_EQ(spawned, 1);
    int eggs = 0;
    world.VisitActive([&](SceneObject& o) {
        // The comparison adds 1 for a match and 0 otherwise. The egg has no tie to the hen, so it
        // outlives it.
        eggs += o.name() == "Egg";
        return true;
    });
    EXPECT_EQ(eggs, 1);
}

}  // namespace
