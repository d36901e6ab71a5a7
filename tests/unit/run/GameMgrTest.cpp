// The game manager: states and their notifications, the start order, progress and score, the
// camera run, the stack of called birds, death and finish.
#include "RunFixture.h"

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

#include <utility>
#include <vector>

namespace {

using Pelto::CalledBird;
using Pelto::GameMgr;
using Pelto::MainBird;
using State = GameMgr::EState;
using test::RunTest;

TEST_F(RunTest, TheFirstNotificationIsNewerGuideFromNoneAndTheTitleFollowsIt) {
    Load();
    std::vector<std::pair<State, State>> seen;
    // The handler goes in between Load and the first frame because the first notification is
    // raised in that frame; added after Frames(1) it would miss the change. It stores the new
    // state first and the old one second, the order in which the event passes them.
    Mgr().StateChangedEvent.Add([&](State n, State o) { seen.emplace_back(n, o); });
    EXPECT_EQ(Mgr().state(), State::None);
    Frames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(State::NewerGuide, State::None));
    // The switcher sits before the manager in the scene, yet its start ran after the manager's:
    // the notification hid every panel, the title is up again.
    EXPECT_TRUE(startPanel->activeSelf());
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(overPanel->activeSelf());
}

TEST_F(RunTest, EnteringTheCurrentStateChangesNothingAndNotifiesNobody) {
    Load();
    Frames(1);
    int notified = 0;
    Mgr().StateChangedEvent.Add([&](State, State) { ++notified; });
    // The first frame has already put the manager in NewerGuide, so this call asks for the state
    // it is in and the count must stay 0.
    Mgr().EnterState(State::NewerGuide);
    EXPECT_EQ(notified, 0);
    Mgr().EnterState(State::Start);
    Mgr().EnterState(State::Start);
    EXPECT_EQ(notified, 1);
    // Of the two Start calls one did its work: it spawned the bird and raised the event once.
    EXPECT_NE(Mgr().theBird(), nullptr);
}

TEST_F(RunTest, HandlersSeeTheNewStateAfterTheEntryAction) {
    Load();
    Frames(1);
    bool birdThere = false;
    State seenState = State::None;
    // What the handler sees is copied at the moment of the call. Checks made after EnterState
    // returns would also pass if the event were raised before the bird was spawned.
    Mgr().StateChangedEvent.Add([&](State, State) {
        birdThere = Mgr().theBird() != nullptr;
        seenState = Mgr().state();
    });
    Mgr().EnterState(State::Start);
    EXPECT_TRUE(birdThere);
    EXPECT_EQ(seenState, State::Start);
}

TEST_F(RunTest, StartSpawnsThePlayersBirdAtTheStartPointAndItsArrivalBeginsPlay) {
    Load();
    Frames(1);
    Mgr().EnterState(State::Start);
    const engine::Vec3 at = BirdAt();
    EXPECT_FLOAT_EQ(at.x, test::kStartAt.x);
    EXPECT_FLOAT_EQ(at.y, test::kStartAt.y);
    EXPECT_TRUE(Mgr().theBird()->CompareTag("Player"));
    EXPECT_FALSE(hud->activeSelf());
    // The test does not enter Playing itself: the bird flies in from the start point, and reaching
    // the end point changes the state.
    ASSERT_TRUE(FramesUntil([] { return Mgr().state() == State::Playing; }));
    EXPECT_EQ(Bird().state(), MainBird::EState::Stay);
    // Arrival is a matter of x and y within 0.1, so the bird need not stop exactly on the end
    // point; z is checked apart.
    EXPECT_LE((BirdAt().xy() - test::kEndAt.xy()).Length(), 0.1f);
    EXPECT_NEAR(BirdAt().z, 1, 1e-6f);
    EXPECT_TRUE(hud->activeSelf());
    // the distance to the finish was measured from where the bird arrived
    EXPECT_NEAR(Mgr().totalPress(), test::kFinishX - BirdAt().x, 1e-4f);
}

TEST_F(RunTest, ProgressAndScoreFollowTheDistanceLeftAndStopAtTheFinish) {
    Load();
    Frames(1);
    StartPlaying();
    // The bird travels with the camera, so a camera at rest keeps the bird's x fixed and the
    // distance set below is still the distance left after the frame.
    Mgr().m_mainCameraSpeed = 0;
    engine::SceneObject* finish = Mgr().m_gamePassPos.Get();
    const float total = Mgr().totalPress();
    struct Case {
        float left;
        float progress;
        int score;
    };
    // Progress is 1 - left / total held between 0 and 1, and the score is 200 times that: three
    // quarters left gives 0.25 and 50. Five units past the finish still gives 1 and 200. The last
    // case goes back to the full distance and must read 0 again, so neither value is a maximum
    // kept from earlier frames.
    const Case cases[] = {{total * 0.75f, 0.25f, 50}, {0, 1.0f, 200}, {-5, 1.0f, 200}, {total, 0, 0}};
    auto* panel = hud->GetComponent<Pelto::HUDPanel>();
    for (const Case& c : cases) {
        // The finish moves and the bird stays; the total remains the one measured at the arrival,
        // which is what makes the expected fractions hold.
        finish->transform().SetPosition({BirdAt().x + c.left, 4.5f, 0});
        Frames(1);
        EXPECT_NEAR(panel->progress(), c.progress, 1e-4f) << c.left;
        EXPECT_EQ(Pelto::PlayerData::Instance().curScores, c.score) << c.left;
    }
}

TEST_F(RunTest, DuringPlayTheCameraRunsRightTheManagerTravelsWithItAndTheBirdKeepsItsDistance) {
    Load();
    Frames(1);
    StartPlaying();
    const float gap = camera->transform().position().x - BirdAt().x;
    const float x0 = camera->transform().position().x;
    Frames(60);
    // Sixty frames make one second, in which the camera covers one unit at its usual speed of 1.
    EXPECT_NEAR(camera->transform().position().x - x0, 1.0f, 1e-3f);
    EXPECT_NEAR(Mgr().transform().position().x, camera->transform().position().x, 1e-5f);
    EXPECT_NEAR(camera->transform().position().x - BirdAt().x, gap, 1e-4f);

    // The skill doubles the speed to 2, so 30 frames now cover the same one unit that took 60
    // before; the first finish trigger, called further down, sets it back to 1.
    Mgr().HandleCastSkill();
    EXPECT_FLOAT_EQ(Mgr().m_mainCameraSpeed, 2.0f);
    const float x1 = camera->transform().position().x;
    Frames(30);
    EXPECT_NEAR(camera->transform().position().x - x1, 1.0f, 1e-3f);
    Mgr().ChangeKillZone();
    EXPECT_FLOAT_EQ(Mgr().m_mainCameraSpeed, 1.0f);
}

TEST_F(RunTest, ThreeCallsNameTheBirdsInOrderAndTheyStackInNestsZeroToTwo) {
    Load();
    Frames(1);
    StartPlaying();
    engine::ScopedLogCapture log;
    CallAndSettle(3);
    ASSERT_EQ(Mgr().calledBirds.size(), 3u);
    std::vector<std::string> names;
    const engine::Vec3 bird = BirdAt();
    for (size_t i = 0; i < 3; ++i) {
        CalledBird* b = Mgr().calledBirds[i].Get();
        ASSERT_NE(b, nullptr);
        names.push_back(b->sceneObject().name());
        EXPECT_EQ(b->intoNestIndex(), static_cast<int>(i));
        EXPECT_EQ(b->state(), CalledBird::EState::Stay);
        const engine::Vec3 p = b->transform().position();
        EXPECT_NEAR(p.x, bird.x, 1e-4f);
        // Nest 0 hangs 1.75 / 1.5, about 1.17, below the player's bird and each further nest 2
        // units lower: 1.17, 3.17 and 5.17 for i = 0, 1 and 2.
        EXPECT_NEAR(p.y, bird.y - 1.75f / 1.5f - 2.0f * static_cast<float>(i), 1e-3f);
    }
    // Sorting leaves the list order out of this check: what counts is that the three names are
    // there, once each.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CallBird1", "CallBird2", "CallBird3"}));
    EXPECT_EQ(log.Count("小鸟入巢"), 3);
    // The target is the bird at position 0, the top of the stack.
    EXPECT_EQ(Mgr().GetTargetObj(), &Mgr().calledBirds[0]->sceneObject());
}

TEST_F(RunTest, ASettlingBirdMakesThePlayersBirdRise) {
    Load();
    Frames(1);
    StartPlaying();
    const float y0 = BirdAt().y;
    CallAndSettle(1);
    // Settling lifts the player's bird to make room, and the bird returns to Stay by itself once
    // the rise is over.
    EXPECT_EQ(Bird().state(), MainBird::EState::Up);
    ASSERT_TRUE(FramesUntil([] { return Bird().state() == MainBird::EState::Stay; }));
    // a full rise: 0.6 × 3 units per second for 0.5 s
    EXPECT_NEAR(BirdAt().y - y0, 0.9f, 0.04f);
}

TEST_F(RunTest, UncallWithNoBirdOnlyMakesThePlayersBirdFall) {
    Load();
    Frames(1);
    StartPlaying();
    Mgr().HandleUncallBird();
    EXPECT_EQ(Bird().state(), MainBird::EState::Fall);
    // The Fall state and this flag are two things: the flag goes up when a bird was dropped and
    // the rest of the stack waits for the landing. With no bird to drop it stays down, and the
    // skill bar gains nothing.
    EXPECT_FALSE(Mgr().IsMainBirdFall());
    EXPECT_FLOAT_EQ(hud->GetComponent<Pelto::HUDPanel>()->skillFill(), 0);
}

TEST_F(RunTest, UncallDropsTheTopBirdAndTheRestKeepTheirNestsUntilTheBirdLandsOnThem) {
    Load();
    Frames(1);
    StartPlaying();
    CallAndSettle(3);
    // The pointers are taken before the drop because the top bird leaves the list at once and the
    // others move up one position.
    CalledBird* top = Mgr().calledBirds[0].Get();
    CalledBird* second = Mgr().calledBirds[1].Get();
    CalledBird* third = Mgr().calledBirds[2].Get();
    Mgr().HandleUncallBird();
    EXPECT_EQ(top->state(), CalledBird::EState::Go);
    EXPECT_TRUE(Mgr().IsMainBirdFall());
    ASSERT_EQ(Mgr().calledBirds.size(), 2u);
    // List position and nest number differ during the fall: the birds now at positions 0 and 1
    // still carry nests 1 and 2, which keeps them at their height until the landing takes one off
    // each.
    EXPECT_EQ(second->intoNestIndex(), 1);
    EXPECT_EQ(third->intoNestIndex(), 2);
    // One dropped bird fills a tenth of the skill bar.
    EXPECT_NEAR(hud->GetComponent<Pelto::HUDPanel>()->skillFill(), 0.1f, 1e-6f);

    // the rest hang at their height while the player's bird sinks onto them
    const float hangY = second->transform().position().y;
    Frames(2);
    EXPECT_EQ(second->state(), CalledBird::EState::keepY);
    EXPECT_NEAR(second->transform().position().y, hangY, 1e-4f);
    ASSERT_TRUE(FramesUntil([] { return !Mgr().IsMainBirdFall(); }, 240));
    EXPECT_EQ(second->intoNestIndex(), 0);
    EXPECT_EQ(third->intoNestIndex(), 1);
    // The landing renumbers the birds straight away, but they leave keepY for Stay in their own
    // next update, hence one more frame.
    Frames(1);
    EXPECT_EQ(second->state(), CalledBird::EState::Stay);
}

TEST_F(RunTest, ABirdSettlingWhileThePlayersBirdFallsNeitherRenumbersNorLifts) {
    Load();
    Frames(1);
    StartPlaying();
    CallAndSettle(2);
    CalledBird* second = Mgr().calledBirds[1].Get();
    // a drop: the falling flag is up, nest 1 keeps its number
    Mgr().HandleUncallBird();
    ASSERT_TRUE(Mgr().IsMainBirdFall());
    Mgr().HandleCallBird();
    // The wait ends with whichever comes first, the new bird's settling or the landing. The assert
    // after it stops the test if the landing won, as the checks that follow are about a settling
    // during the fall.
    ASSERT_TRUE(FramesUntil([] { return Mgr().NewNestIndex() == 2 || !Mgr().IsMainBirdFall(); }, 120));
    ASSERT_TRUE(Mgr().IsMainBirdFall()) << "the player's bird landed before the new bird settled: nothing settled "
                                           "during the fall";
    EXPECT_EQ(second->intoNestIndex(), 1);
    EXPECT_EQ(Mgr().calledBirds[1]->intoNestIndex(), 1);  // the nest it flew to: the count, 1
    // Outside a fall a settling bird would have put the player's bird into Up; here the fall goes
    // on.
    EXPECT_EQ(Bird().state(), MainBird::EState::Fall);
    // it lands on the stack: the fall ends and the bird holds its height, the stack under it
    ASSERT_TRUE(FramesUntil([] { return !Mgr().IsMainBirdFall(); }, 120));
    EXPECT_EQ(Bird().state(), MainBird::EState::Stay);
    const float landedY = Bird().transform().position().y;
    // A full second is waited out so that a rise put off until after the landing would show as
    // well.
    Seconds(1.0f);
    EXPECT_EQ(Bird().state(), MainBird::EState::Stay);
    EXPECT_NEAR(Bird().transform().position().y, landedY, 1e-4f);
    EXPECT_EQ(Mgr().calledBirds.size(), 2u);
}

TEST_F(RunTest, LastCallBirdIsTheLowestAndTheEarliestAmongEquals) {
    Load();
    Frames(1);
    StartPlaying();
    CallAndSettle(3);
    auto& list = Mgr().calledBirds;
    // The lowest bird is the one with the highest number. Positions 0 and 1 tie at 4, so position
    // 0 must be taken; position 2, last in the list, has the smallest number and is passed over.
    list[0]->SetIntoNestIndex(4);
    list[1]->SetIntoNestIndex(4);
    list[2]->SetIntoNestIndex(1);
    CalledBird* first = list[0].Get();
    // the finish collection sends the lowest first
    Mgr().SetMainBirdFallState(true);  // keep the numbers as set
    Mgr().OnPassGameCollect();
    Frames(1);
    EXPECT_EQ(first->state(), CalledBird::EState::Pass);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(RunTest, DeathSendsAllButTheTopBirdAwayOneAndAHalfSecondsLater) {
    Load();
    Frames(1);
    StartPlaying();
    CallAndSettle(4);
    CalledBird* top = Mgr().calledBirds[0].Get();
    const long vibrations = engine::Device::vibrations();
    Bird().OnDead();
    EXPECT_EQ(Mgr().state(), State::Over);
    EXPECT_FALSE(Mgr().m_killZone->activeSelf());
    EXPECT_FALSE(Mgr().m_TopZone->activeSelf());
    EXPECT_EQ(engine::Device::vibrations(), vibrations + 1);
    // A second death report must do nothing more, or the phone would vibrate again and the delayed
    // steps below could be started twice.
    Bird().OnDead();
    EXPECT_EQ(engine::Device::vibrations(), vibrations + 1);  // the death runs once

    // The delay is bracketed: at 1.4 s the four birds are still there, at 1.4 + 0.2 = 1.6 s all
    // but the top one are gone. The result panel is still hidden at 1.4 s and is up by 2.1 s.
    Seconds(1.4f);
    EXPECT_EQ(Mgr().calledBirds.size(), 4u);
    EXPECT_FALSE(overPanel->activeSelf());
    Seconds(0.2f);
    ASSERT_EQ(Mgr().calledBirds.size(), 1u);
    EXPECT_EQ(Mgr().calledBirds[0].Get(), top);
    Seconds(0.5f);
    EXPECT_TRUE(overPanel->activeSelf());
}

TEST_F(RunTest, VibrationFollowsItsSwitch) {
    Load();
    Frames(1);
    Mornel::GameSettings::app.SetEnableVibrate(false);
    // The device's counter is shared by the whole program, so the test compares with the count it
    // found and not with zero.
    const long before = engine::Device::vibrations();
    Mgr().Vibrate();
    EXPECT_EQ(engine::Device::vibrations(), before);
    Mornel::GameSettings::app.SetEnableVibrate(true);
    Mgr().Vibrate();
    EXPECT_EQ(engine::Device::vibrations(), before + 1);
}

TEST_F(RunTest, FallingIntoTheKillZoneEndsTheRun) {
    Load();
    Frames(1);
    StartPlaying();
    // With no bird under it the player's bird has nothing to land on and sinks until it meets the
    // kill zone. The wait allows 600 frames, ten seconds.
    Mgr().HandleUncallBird();
    ASSERT_TRUE(FramesUntil([] { return Mgr().state() == State::Over; }, 600));
    EXPECT_EQ(Bird().state(), MainBird::EState::Dead);
}

TEST_F(RunTest, AnEnemyJustAheadKillsAndOneFurtherAwayDoesNot) {
    Load();
    Frames(1);
    StartPlaying();
    // With the camera at rest the bird does not move towards the cloud, so the gap is just what
    // the test sets.
    Mgr().m_mainCameraSpeed = 0;
    const engine::Vec3 at = BirdAt();
    engine::SceneObject* cloud = engine::World::Get().CreateObject("cloud");
    cloud->SetTag("Enemy");
    cloud->SetLayer(std::string_view("Enemy"));
    cloud->AddComponent<engine::BoxCollider2D>(engine::Vec2{1, 1});
    // the gap from the bird's centre to the cloud's left edge
    cloud->transform().SetPosition({at.x + 0.6f + 0.5f, at.y, 0});
    // The cloud is one unit wide, so a centre at 0.6 + 0.5 = 1.1 ahead puts its left edge 0.6 from
    // the bird's centre. That must be survived for three frames, while an edge at 0.4 kills: the
    // bird's reach ahead lies between the two.
    Frames(3);
    EXPECT_EQ(Mgr().state(), State::Playing);
    cloud->transform().SetPosition({at.x + 0.4f + 0.5f, at.y, 0});
    Frames(2);
    EXPECT_EQ(Mgr().state(), State::Over);
}

TEST_F(RunTest, TheFirstFinishTriggerMakesTheKillZoneAFloor) {
    Load();
    Frames(1);
    StartPlaying();
    Mgr().ChangeKillZone();
    engine::SceneObject* kill = Mgr().m_killZone.Get();
    // To carry birds at the finish the zone has to be a solid box, and it has to lose its tag so
    // that touching it no longer counts as falling out. Its height is set relative to its parent.
    EXPECT_FALSE(kill->GetComponent<engine::BoxCollider2D>()->isTrigger());
    EXPECT_EQ(kill->tag(), "Untagged");
    EXPECT_EQ(kill->transform().localPosition(), (engine::Vec3{0, -4.9f, 0}));
    EXPECT_FALSE(hud->Find("skill")->activeSelf());
}

TEST_F(RunTest, TheFinishCashesTheBirdsInDeepestFirstAndShowsTheResultAfterTheLast) {
    Load();
    Frames(1);
    StartPlaying();
    CallAndSettle(3);
    std::vector<CalledBird*> birds;
    // The birds are copied out first because the collection takes them off the manager's list one
    // by one.
    for (auto& r : Mgr().calledBirds) birds.push_back(r.Get());
    Mgr().EnterState(State::Pass);
    // Entering Pass takes the birds out of Stay, and they wait in None until their turn comes.
    for (CalledBird* b : birds) EXPECT_EQ(b->state(), CalledBird::EState::None);
    EXPECT_TRUE(doublePanel->activeSelf());
    Mgr().OnPassGameCollect();
    // at 0, 0.7 and 1.4 s the birds of nests 2, 1 and 0 go; the result shows at 2.1 s
    Frames(1);
    EXPECT_EQ(birds[2]->state(), CalledBird::EState::Pass);
    EXPECT_EQ(birds[1]->state(), CalledBird::EState::None);
    // Each wait is a little longer than the 0.7 s step, so the checks fall at about 0.75, 1.5 and
    // 2.25 s, just after the steps at 0.7, 1.4 and 2.1 s.
    Seconds(0.75f);
    EXPECT_EQ(birds[1]->state(), CalledBird::EState::Pass);
    EXPECT_EQ(birds[0]->state(), CalledBird::EState::None);
    Seconds(0.75f);
    EXPECT_TRUE(Mgr().calledBirds.empty());
    EXPECT_FALSE(overPanel->activeSelf());
    Seconds(0.75f);
    EXPECT_TRUE(overPanel->activeSelf());
    // The repeating call has to end with the last bird, otherwise it would go on firing over an
    // empty list.
    EXPECT_FALSE(Mgr().IsInvoking("OnCollect"));
}

TEST_F(RunTest, BirdsBelowTheFinishFloorFlyOffAtThePass) {
    Load();
    Frames(1);
    StartPlaying();
    CallAndSettle(4);
    Mgr().ChangeKillZone();
    // the floor is at camera y − 4.9: nests 2 and 3 (about 5.2 and 7.2 below the bird) hang under it
    const float floorY = Mgr().m_killZone->transform().position().y;
    // Counted before the pass, since the birds under the floor leave the list in EnterState
    // itself.
    int below = 0;
    for (auto& r : Mgr().calledBirds) below += r->transform().position().y < floorY ? 1 : 0;
    Mgr().EnterState(State::Pass);
    EXPECT_EQ(Mgr().calledBirds.size(), 4u - static_cast<size_t>(below));
    // Without this the size check would also hold if no bird hung under the floor and none had
    // left.
    EXPECT_GT(below, 0);
}

TEST_F(RunTest, ContinueAfterAFinishRaisesAndSavesTheLevel) {
    Load();
    Frames(1);
    const int level = Pelto::PlayerData::Instance().curLevel;
    StartPlaying();
    Mgr().EnterState(State::Pass);
    Mgr().HandleContinue();
    EXPECT_EQ(Pelto::PlayerData::Instance().curLevel, level + 1);
    // No frame runs between the continue and this read, so the level must be on disk by the time
    // HandleContinue returns.
    EXPECT_EQ(prefs.OnDisk()->GetInt("$curLevel"), level + 1);
}

// Two presses of continue in one frame (a tap and a key, say) advance one level and bank the run's
// gold once, its finish payout included.
TEST_F(RunTest, TwoContinuesInOneFrameRaiseTheLevelAndBankTheGoldOnce) {
    Load();
    Frames(1);
    Pelto::PlayerData& record = Pelto::PlayerData::Instance();
    const int level = record.curLevel;
    const int total = record.totalGold;
    StartPlaying();
    CallAndSettle(3);
    // A known amount in place of whatever the run has earned, so that the expected total can be
    // worked out.
    record.curGold = 5;
    Mgr().EnterState(State::Pass);
    Mgr().HandleContinue();
    // No frame passes between the two calls, so the second must be turned away by something the
    // first has already set, not by a later change of scene.
    Mgr().HandleContinue();
    EXPECT_EQ(record.curLevel, level + 1);
    // Continue comes before a single bird was cashed in, yet the total holds the payout for all
    // three besides the 5 of the run.
    EXPECT_EQ(record.totalGold, total + 5 + Pelto::HUDPanel::PassPayout(3));
    EXPECT_EQ(prefs.OnDisk()->GetInt("$totalGold"), total + 5 + Pelto::HUDPanel::PassPayout(3));
    EXPECT_TRUE(Mgr().finishPaid());
}

TEST_F(RunTest, ContinueOutsideOverAndPassDoesNothing) {
    Load();
    Frames(1);
    const int level = Pelto::PlayerData::Instance().curLevel;
    // The first press comes in NewerGuide, the second below in Playing. The frame after it gives a
    // scene change put off to the next frame the chance to show.
    Mgr().HandleContinue();
    StartPlaying();
    Mgr().HandleContinue();
    Frames(1);
    EXPECT_EQ(Pelto::PlayerData::Instance().curLevel, level);
    EXPECT_EQ(Mgr().state(), State::Playing);
}

TEST_F(RunTest, ASkinNumberTheTableDoesNotOfferIsRepairedAtLoadWithOneLine) {
    for (int stored : {42, 99, 0, -1}) {
        SCOPED_TRACE(stored);
        // The number has to be in the store before Load, which reads and repairs it. The log
        // capture is made anew for each value, so one line is expected per value and not in total.
        prefs.Store().SetInt("$curUseBird", stored);
        engine::ScopedLogCapture log;
        Load();
        Frames(1);
        EXPECT_EQ(log.Count("$curUseBird"), 1);
        EXPECT_EQ(Pelto::PlayerData::Instance().curUseBird, 1);
        StartPlaying();
        // Calling a bird makes the manager use the skin once more, now the repaired number 1.
        Mgr().HandleCallBird();
        EXPECT_EQ(log.Count("GameMgr: no"), 0) << "no further line about the skin once repaired";
        EXPECT_EQ(Mgr().state(), State::Playing);
    }
}

TEST_F(RunTest, TheCollectionPicksTheLowestBirdAndTheEarliestAmongEqualNests) {
    struct Case {
        std::vector<int> nests;  // intoNestIndex by list position
        size_t first;            // the position cashed in first
    };
    // A later bird wins only with a strictly higher number: in 2, 3, 1 position 1 goes first, in
    // 5, 2, 5 position 0 does, as the second 5 is not higher.
    const Case cases[] = {{{4, 4, 1}, 0}, {{1, 4, 4}, 1}, {{0, 0, 0}, 0}, {{2, 3, 1}, 1}, {{5, 2, 5}, 0}};
    for (const Case& c : cases) {
        // Each case needs a fresh scene, since a collection takes a bird out of the stack and
        // leaves the falling flag up.
        Load();
        Frames(1);
        StartPlaying();
        CallAndSettle(3);
        std::vector<CalledBird*> birds;
        for (size_t i = 0; i < 3; ++i) {
            birds.push_back(Mgr().calledBirds[i].Get());
            birds[i]->SetIntoNestIndex(c.nests[i]);
        }
        Mgr().SetMainBirdFallState(true);  // keeps the numbers as set
        Mgr().OnPassGameCollect();
        Frames(1);
        for (size_t i = 0; i < 3; ++i) {
            // Both directions are checked: the expected bird has gone, and the other two have not.
            EXPECT_EQ(birds[i]->state() == CalledBird::EState::Pass, i == c.first) << "case " << c.nests[0] << c.nests[1] << c.nests[2] << " bird " << i;
        }
        EXPECT_EQ(Mgr().calledBirds.size(), 2u);
    }
}

TEST_F(RunTest, ABirdSettlingWhileThePlayersBirdFallsIsNumberedBelowTheLowestBird) {
    Load();
    Frames(1);
    StartPlaying();
    CallAndSettle(3);
    auto& list = Mgr().calledBirds;
    list[0]->SetIntoNestIndex(2);
    list[1]->SetIntoNestIndex(6);
    list[2]->SetIntoNestIndex(6);
    CalledBird* extra = list[2].Get();
    // The bird is taken off the list but lives on, still numbered 6, so it can be handed to OnInto
    // as a newcomer.
    Mgr().OnOuto(*extra, false);
    ASSERT_EQ(list.size(), 2u);
    Mgr().SetMainBirdFallState(true);
    const MainBird::EState before = Bird().state();
    // the manager numbers it from the lowest bird of the list that already holds it; no renumbering,
    // no rise
    Mgr().OnInto(*extra);
    ASSERT_EQ(list.size(), 3u);
    // The highest number in the list is 6, so the newcomer gets 6 + 1 = 7. The count of birds
    // would have given 2 or 3, a nest above birds that are already there.
    EXPECT_EQ(extra->intoNestIndex(), 7);
    EXPECT_EQ(list[0]->intoNestIndex(), 2);
    EXPECT_EQ(list[1]->intoNestIndex(), 6);
    EXPECT_TRUE(Mgr().IsMainBirdFall());
    EXPECT_EQ(Bird().state(), before);
}

TEST_F(RunTest, SendingTheBirdsAwayKeepsPositionZeroInItsNest) {
    Load();
    Frames(1);
    StartPlaying();
    CallAndSettle(4);
    std::vector<CalledBird*> birds;
    for (auto& r : Mgr().calledBirds) birds.push_back(r.Get());
    Mgr().HandleCallBirdLeave();
    // No frame has run: the list shrinks within the call, while the birds sent off live on in the
    // state Leave.
    ASSERT_EQ(Mgr().calledBirds.size(), 1u);
    EXPECT_EQ(Mgr().calledBirds[0].Get(), birds[0]);
    EXPECT_EQ(birds[0]->state(), CalledBird::EState::Stay);
    EXPECT_EQ(birds[0]->intoNestIndex(), 0);
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(birds[i]->state(), CalledBird::EState::Leave) << i;
    // with one bird left there is nobody to send
    Mgr().HandleCallBirdLeave();
    EXPECT_EQ(Mgr().calledBirds.size(), 1u);
}

TEST_F(RunTest, ABirdTouchingAnEnemyDiesAndOfTheOthersOnlyTheNewTopStays) {
    Load();
    Frames(1);
    StartPlaying();
    CallAndSettle(4);
    std::vector<CalledBird*> birds;
    for (auto& r : Mgr().calledBirds) birds.push_back(r.Get());
    // The cloud needs no collider or layer here because the test reports the touch itself; the tag
    // is what makes it deadly.
    engine::SceneObject* cloud = engine::World::Get().CreateObject("cloud");
    cloud->SetTag("Enemy");
    // the top bird dies and leaves the list itself; the next one is the top now and stays
    birds[0]->OnCollisionEnter(*cloud);
    EXPECT_EQ(birds[0]->state(), CalledBird::EState::Dead);
    // The order matters: the dead bird leaves the list first, so the former second bird is at
    // position 0 when the others are sent off. The other way round the stack would end up empty.
    ASSERT_EQ(Mgr().calledBirds.size(), 1u);
    EXPECT_EQ(Mgr().calledBirds[0].Get(), birds[1]);
    EXPECT_EQ(birds[1]->state(), CalledBird::EState::Stay);
    for (size_t i = 2; i < 4; ++i) EXPECT_EQ(birds[i]->state(), CalledBird::EState::Leave) << i;
}

TEST_F(RunTest, AtThePassBirdsBelowTheFloorLeaveButPositionZeroAlwaysStays) {
    struct Case {
        float floorBelowBird;  // how far below the player's bird the finish floor lies
        // Birds left in the list after the pass, position zero included even if it hangs under the
        // floor.
        size_t kept;
    };
    // nests 0 to 3 hang about 1.17, 3.17, 5.17 and 7.17 below the player's bird
    const Case cases[] = {{-1.0f, 1}, {2.0f, 1}, {4.0f, 2}, {6.0f, 3}, {10.0f, 4}};
    // A floor 4 below the bird keeps nests 0 and 1, at 1.17 and 3.17, and loses those at 5.17 and
    // 7.17. At -1 the floor lies above the bird and the whole stack is under it, yet position zero
    // stays.
    for (const Case& c : cases) {
        Load();
        Frames(1);
        StartPlaying();
        CallAndSettle(4);
        CalledBird* top = Mgr().calledBirds[0].Get();
        Mgr().m_killZone->transform().SetPosition({BirdAt().x, BirdAt().y - c.floorBelowBird, 0});
        Mgr().EnterState(State::Pass);
        // An assert, as the lines after it index the list up to this size.
        ASSERT_EQ(Mgr().calledBirds.size(), c.kept) << c.floorBelowBird;
        EXPECT_EQ(Mgr().calledBirds[0].Get(), top);
        for (size_t i = 0; i < c.kept; ++i) EXPECT_EQ(Mgr().calledBirds[i]->intoNestIndex(), static_cast<int>(i));
    }
}

}  // namespace
