/*
 * Tests the caged bird in the running scene that LevelFixture builds. SetUp loads that scene,
 * spawns one bird from its template, places it and runs a frame, so each test starts with the bird
 * settled in its cage. The tests then free it by calling DoFly directly, or through a physics
 * contact that Toucher turns into the same call. DoFly acts in two stages: the cage, burst, chirp
 * and coin change at once, while the flight is left to a delayed call that needs frames to pass.
 * Coins appear under the canvas and not under the bird.
 */
#include "LevelFixture.h"

#include "birds/BirdTemplate.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/RectTransform.h"
#include "game/GoldFly.h"
#include "scenes/LevelTemplates.h"

#include <vector>

using Pelto::BirdTemplate;

namespace {

constexpr engine::Vec3 kBirdAt{3, 5, 0};

// Calls DoFly on every caged bird its object begins to touch, as the player's bird does.
class Toucher : public engine::Component {
public:
    void OnCollisionEnter(engine::SceneObject& other) override {
        if (!other.CompareTag(BirdTemplate::kTag)) return;
        // Counted before DoFly runs, so the number reflects contacts begun with tagged objects,
        // whatever the bird does in response.
        ++touches;
        if (auto* bird = other.GetComponent<BirdTemplate>()) bird->DoFly();
    }
    int touches = 0;
};

class CagedBirdTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Load();
        Frames(1);
        object = engine::World::Get().Spawn(Pelto::CagedBirdTemplate());
        object->transform().SetPosition(kBirdAt);
        bird = object->GetComponent<BirdTemplate>();
        Frames(1);
    }

    // The coins spawned under the panel switcher's root.
    std::vector<Pelto::GoldFly*> Coins() const {
        std::vector<Pelto::GoldFly*> coins;
        canvasRoot->GetComponentsInChildren(coins, true);
        return coins;
    }
    engine::SceneObject* Child(const char* name) const { return object->Find(name); }

    // Both are plain pointers to the spawned bird and dangle once it has flown off and been
    // removed. A test that runs that long has to watch the object through an engine::Ref.
    engine::SceneObject* object = nullptr;
    BirdTemplate* bird = nullptr;
};

TEST_F(CagedBirdTest, TheTypeShowsTheExtraLooksOfTypesOneAndThreeOnly) {
    struct Case {
        int type;
        bool anim2;
        bool anim3;
    };
    // One bird goes through all the types in this order, so a look left over from the previous
    // type shows up as a failure: type 3 must hide the m_Anim3 that type 1 turned on, and type 2
    // must hide the m_Anim2 of type 3.
    for (const Case& c : {Case{1, false, true}, Case{3, true, false}, Case{2, false, false}, Case{4, false, false},
                          Case{0, false, false}}) {
        SCOPED_TRACE(c.type);
        bird->SetType(c.type);
        EXPECT_EQ(bird->m_Anim2->activeSelf(), c.anim2);
        EXPECT_EQ(bird->m_Anim3->activeSelf(), c.anim3);
    }
}

TEST_F(CagedBirdTest, ItSitsCagedWithTheBurstHiddenUntilFreed) {
    EXPECT_TRUE(object->CompareTag(BirdTemplate::kTag));
    EXPECT_TRUE(Child("LockObj")->activeSelf());
    EXPECT_FALSE(Child("Bruken")->activeSelf());
    ASSERT_TRUE(bird->_brukenObj);
    EXPECT_FALSE(object->GetComponent<engine::BoxCollider2D>()->isTrigger());
    // Two seconds is longer than the one-second wait of a freed bird, so a flight started without
    // DoFly would have moved it by now.
    Frames(120);
    EXPECT_EQ(object->transform().position(), kBirdAt);
    EXPECT_FALSE(bird->isFlying());
}

TEST_F(CagedBirdTest, BreakingFreeOpensTheCageBurstsAndSendsOneCoinFromItsPlaceOnScreen) {
    // Type 1 turns m_Anim3 on, which gives the later check that DoFly hides it something to prove.
    bird->SetType(1);
    bird->DoFly();
    EXPECT_TRUE(object->GetComponent<engine::BoxCollider2D>()->isTrigger());
    EXPECT_EQ(object->GetComponent<engine::Rigidbody2D>()->constraints(), engine::Rigidbody2D::None);
    EXPECT_FALSE(Child("LockObj")->activeSelf());
    EXPECT_TRUE(Child("Bruken")->activeSelf());
    EXPECT_TRUE(bird->_brukenObj->isPlaying());
    EXPECT_FALSE(bird->m_Anim2->activeSelf());
    EXPECT_FALSE(bird->m_Anim3->activeSelf());
    // DoFly only schedules the take-off; the bird stays put until DelayFly runs in a later frame.
    EXPECT_TRUE(bird->IsInvoking("DelayFly"));

    const auto coins = Coins();
    ASSERT_EQ(coins.size(), 1u);
    const Pelto::GoldFly* coin = coins.front();
    EXPECT_EQ(coin->sceneObject().parent(), canvasRoot);
    EXPECT_EQ(coin->sceneObject().transform().localScale(), (engine::Vec3{1, 1, 1}));
    // These two flags mark an in-level coin, which pays its gold on its own, unlike the coins of
    // the finish.
    EXPECT_TRUE(coin->needAddGold);
    EXPECT_FALSE(coin->isPass);
}

TEST_F(CagedBirdTest, TheCoinStartsWhereTheBirdIsOnScreenWhateverTheCamera) {
    // The bird stands 3, -4.5 and 6 units from these camera positions, so a coin placed at a fixed
    // spot, or by world position alone, fails at least one case.
    const float cameraXs[] = {0.0f, 7.5f, -3.0f};
    for (size_t i = 0; i < std::size(cameraXs); ++i) {
        SCOPED_TRACE(cameraXs[i]);
        camera->transform().SetPosition({cameraXs[i], test::kCameraAt.y, test::kCameraAt.z});
        // The canvas has to catch up with the moved camera before DoFly turns the bird's world
        // position into a canvas position.
        engine::Canvas::UpdateAll();
        bird->DoFly();  // every call sends a coin of its own
        const auto coins = Coins();
        ASSERT_EQ(coins.size(), i + 1);
        // The newest coin is expected last in the list, because earlier ones are still under the
        // canvas.
        auto* rect = dynamic_cast<engine::RectTransform*>(&coins.back()->transform());
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->anchoredPosition(), bird->World2UI(kBirdAt));
        // The canvas lies in the camera's view: the coin's world point is the bird's.
        EXPECT_NEAR(rect->position().x, kBirdAt.x, 1e-2);
        EXPECT_NEAR(rect->position().y, kBirdAt.y, 1e-2);
    }
}

TEST_F(CagedBirdTest, TheChirpIsTwitterOneAboveFiftyAndFollowsTheSoundSwitch) {
    for (bool sound : {true, false}) {
        for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            SCOPED_TRACE(testing::Message() << "sound " << sound << " seed " << seed);
            Mornel::GameSettings::app.SetEnableSound(sound);
            engine::Random::Seed(seed);
            const int r = engine::Random::Range(0, 100);
            // Seeding again with the same value makes DoFly draw the number just read into r. This
            // holds as long as the chirp is the first random draw DoFly makes.
            engine::Random::Seed(seed);
            bird->DoFly();
            auto* source = object->GetComponent<engine::AudioSource>();
            ASSERT_TRUE(source->clip());
            // The limit itself belongs to the second clip: a draw of 50 gives Twitter2 and 51
            // gives Twitter1.
            EXPECT_EQ(source->clip()->name, r > 50 ? "Twitter1" : "Twitter2");
            EXPECT_EQ(source->volume(), sound ? 1.0f : 0.0f);
        }
    }
    Mornel::GameSettings::app.SetEnableSound(true);
}

TEST_F(CagedBirdTest, AFreedBirdWaitsASecondFliesOffAlongItsOwnMinusXAndIsGoneSixSecondsAfter) {
    const engine::Vec3 vec = bird->flyVec();
    EXPECT_EQ(vec.x, -10);
    EXPECT_GE(vec.y, -10);
    EXPECT_LE(vec.y, 9);
    bird->DoFly();
    // 59 frames are just under a second and the two that follow pass it, so the checks sit on
    // either side of the take-off.
    Frames(59);
    EXPECT_FALSE(bird->isFlying());
    EXPECT_NEAR(object->transform().position().x, kBirdAt.x, 1e-4);
    Frames(2);
    ASSERT_TRUE(bird->isFlying());
    const engine::Vec3 before = object->transform().position();
    // Sixty frames make one second, so the distance covered can be compared directly with the
    // flight vector in units per second.
    Frames(60);
    const engine::Vec3 after = object->transform().position();
    EXPECT_NEAR(after.x - before.x, -10, 0.05);
    EXPECT_NEAR(after.y - before.y, vec.y, 0.05);
    engine::Ref<engine::SceneObject> ref(object);
    // 121 frames have passed since DoFly. These 230 bring it to 351, or 5.85 s, and the next 20 to
    // 371, or 6.18 s, so the removal at 360 frames falls between the two checks.
    Frames(60 * 4 - 10);
    EXPECT_TRUE(ref);
    Frames(20);
    EXPECT_FALSE(ref);
}

TEST_F(CagedBirdTest, TouchingItFreesItOnceThoughTheBodiesStillOverlap) {
    engine::SceneObject* player = engine::World::Get().CreateObject("Player");
    player->SetTag("Player");
    player->transform().SetPosition({kBirdAt.x - 2, kBirdAt.y, 1});
    auto* body = player->AddComponent<engine::Rigidbody2D>();
    body->SetGravityScale(0);
    body->SetConstraints(engine::Rigidbody2D::FreezePositionY | engine::Rigidbody2D::FreezeRotation);
    player->AddComponent<engine::BoxCollider2D>(engine::Vec2{0.9f, 1.2f});
    auto* toucher = player->AddComponent<Toucher>();
    // The player's bird is carried through the caged bird and well past it, a little each frame.
    for (int i = 0; i < 120; ++i) {
        const engine::Vec3 at = player->transform().position();
        // 120 steps of 0.05 carry the player 6 units, from x = 1 through the bird at 3 and on to
        // about 7.
        player->transform().SetPosition({at.x + 0.05f, kBirdAt.y, 1});
        Frames(1);
    }
    EXPECT_EQ(toucher->touches, 1);
    EXPECT_EQ(bird->freeCount(), 1);
    EXPECT_EQ(Coins().size(), 1u);
}

}  // namespace
