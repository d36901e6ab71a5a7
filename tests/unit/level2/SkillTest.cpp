/*
 * Tests the lightning skill that hangs under the player's bird. SetUp passes Load an extra step
 * that builds the bird and its effect into the scene, with the effect switched off. Activating the
 * effect object is what starts MainBirdFPS: it plays particles and sounds, fills the progress
 * image for ten seconds, then resets the camera speed and switches the object off again. The ring
 * of segments follows that image, and sparks that hit a caged bird free it.
 */
#include "LevelFixture.h"

#include "birds/BirdTemplate.h"
#include "birds/MainBirdFPS.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Image.h"
#include "game/GoldFly.h"
#include "level/FillRing.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/LevelTemplates.h"

#include <cmath>
#include <vector>

using Pelto::MainBirdFPS;

namespace {

constexpr engine::Vec3 kBirdAt{-4, 5.5f, 1};

class SkillTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Load([this](engine::Scene& scene) {
            birdObj = scene.CreateObject("MainBird");
            birdObj->transform().SetPosition(kBirdAt);
            effect = &Pelto::BuildSkillEffect(*birdObj);
        });
        fps = effect->GetComponent<MainBirdFPS>();
        Frames(1);
    }

    // As the cast does: double speed, then the effect object on.
    void Cast() {
        // Set before the effect goes on, because activation starts the skill at once. Stopping the
        // skill is what brings the speed back to 1.
        Mgr().m_mainCameraSpeed = 2.0f;
        effect->SetActive(true);
    }
    std::vector<engine::AudioSource*> Sounds() const {
        std::vector<engine::AudioSource*> sources;
        effect->GetComponents(sources);
        return sources;
    }
    engine::ParticleEffect* Sparks() const { return effect->GetComponent<engine::ParticleEffect>(); }
    engine::ParticleEffect* Bolts() const {
        return effect->Find(MainBirdFPS::kShandian)->GetComponent<engine::ParticleEffect>();
    }
    float Fill() const { return fps->_pressImg->fillAmount(); }
    std::vector<Pelto::GoldFly*> Coins() const {
        std::vector<Pelto::GoldFly*> coins;
        canvasRoot->GetComponentsInChildren(coins, true);
        return coins;
    }

    engine::SceneObject* birdObj = nullptr;
    engine::SceneObject* effect = nullptr;
    MainBirdFPS* fps = nullptr;
};

TEST_F(SkillTest, TheEffectWaitsOffUnderTheBird) {
    EXPECT_EQ(effect->parent(), birdObj);
    EXPECT_FALSE(effect->activeSelf());
    ASSERT_TRUE(fps);
    EXPECT_FALSE(fps->isRunning());
    EXPECT_TRUE(fps->_pressImg);
    EXPECT_TRUE(effect->Find(MainBirdFPS::kShandian));
    // The sound tests loop over this list and would pass without checking anything if it were
    // empty.
    EXPECT_GE(Sounds().size(), 1u);
}

TEST_F(SkillTest, ACastPlaysTheLightningAndEverySoundAtThreeTenths) {
    Cast();
    // No frame has run since Cast, so the start happens inside SetActive itself.
    EXPECT_TRUE(fps->isRunning());
    EXPECT_TRUE(Sparks()->isPlaying());
    EXPECT_TRUE(Bolts()->isPlaying());
    for (engine::AudioSource* sound : Sounds()) {
        EXPECT_FLOAT_EQ(sound->volume(), MainBirdFPS::kSoundVolume);
        EXPECT_EQ(sound->totalPlays(), 1);
    }
}

TEST_F(SkillTest, WithTheSoundOffTheSoundsStillPlayAtVolumeZero) {
    Mornel::GameSettings::app.SetEnableSound(false);
    Cast();
    for (engine::AudioSource* sound : Sounds()) {
        EXPECT_EQ(sound->volume(), 0.0f);
        EXPECT_EQ(sound->totalPlays(), 1);
    }
    Mornel::GameSettings::app.SetEnableSound(true);
}

TEST_F(SkillTest, ItRunsTenSecondsFillingTheImageThenStopsTheSpeedAndTheEffect) {
    Cast();
    // 300 of the 600 frames in ten seconds have passed, hence a fill of one half.
    Frames(300);
    EXPECT_NEAR(Fill(), 0.5f, 0.01f);
    EXPECT_TRUE(fps->isRunning());
    EXPECT_EQ(Mgr().m_mainCameraSpeed, 2.0f);
    Frames(290);
    EXPECT_TRUE(effect->activeSelf());
    // The total goes from 590 frames (9.83 s), with the effect still on, to 610 (10.17 s), past
    // the end.
    Frames(20);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_FALSE(fps->isRunning());
    EXPECT_EQ(Mgr().m_mainCameraSpeed, 1.0f);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);  // nothing clears it
    EXPECT_EQ(fps->useTime(), 0.0f);
}

TEST_F(SkillTest, TheRingRoundTheBirdLightsAsTheProgressImageFills) {
    engine::SceneObject& progress = fps->_pressImg->sceneObject();
    auto* ring = progress.GetComponent<Pelto::FillRing>();
    ASSERT_TRUE(ring);
    const int segments = static_cast<int>(ring->m_segments.size());
    ASSERT_GT(segments, 0);
    // Counts the segments whose component is enabled and whose object is active in the scene.
    auto litSegments = [&] {
        int n = 0;
        for (const auto& segment : ring->m_segments) n += segment->isActiveAndEnabled() ? 1 : 0;
        return n;
    };
    Cast();
    Frames(1);
    // After one frame the fill is about 0.002, far below the half segment needed to light the
    // first one.
    EXPECT_EQ(litSegments(), 0);
    Frames(300);
    // The fill is 301/600 here; with 24 segments, for example, that is 12.04, which rounds to 12.
    EXPECT_EQ(litSegments(), segments / 2);
    Frames(280);
    EXPECT_GT(litSegments(), segments / 2);
    EXPECT_LT(litSegments(), segments + 1);
    // The ring goes with the effect: nothing of it shows once the skill is over.
    Frames(30);
    EXPECT_FALSE(progress.activeInHierarchy());
}

TEST(FillRing, LightsTheNearestWholeNumberOfSegments) {
    struct Case {
        float fill;
        int count;
        int lit;
    };
    // The product is rounded to the nearest whole number: 0.03 of 24 is 0.72 and lights one, 0.01
    // is 0.24 and lights none. Fills outside 0 to 1 are clamped, and NaN has to be caught because
    // converting it to an integer is undefined.
    const Case cases[] = {{0, 24, 0}, {-1, 24, 0}, {0.01f, 24, 0}, {0.03f, 24, 1}, {0.5f, 24, 12},
                          {0.99f, 24, 24}, {1, 24, 24}, {7, 24, 24}, {0.5f, 0, 0}, {std::nanf(""), 24, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Pelto::FillRing::LitFor(c.fill, c.count), c.lit) << c.fill << " of " << c.count;
    }
}

TEST_F(SkillTest, ActivatingARunningSkillDoesNotRestartIt) {
    Cast();
    Frames(300);
    effect->SetActive(true);
    // This makes 610 frames since the cast, so the skill is over. Had the second activation
    // restarted it, only 310 frames would count and the effect would still be on.
    Frames(310);
    EXPECT_FALSE(effect->activeSelf());
}

TEST_F(SkillTest, StoppingEarlyOrWhenNotRunningResetsTheSpeedAndTurnsTheEffectOff) {
    Cast();
    Frames(60);
    fps->StopFPS();
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_FALSE(fps->isRunning());
    EXPECT_EQ(Mgr().m_mainCameraSpeed, 1.0f);
    // The speed is raised again with no skill running, to show that StopFPS resets it without
    // checking for one.
    Mgr().m_mainCameraSpeed = 2.0f;
    fps->StopFPS();
    EXPECT_EQ(Mgr().m_mainCameraSpeed, 1.0f);
    // A second cast starts over.
    Cast();
    EXPECT_EQ(fps->useTime(), 0.0f);
    Frames(1);
    // One frame's worth of time: a second left over from the stopped cast would show as about
    // 1.017.
    EXPECT_NEAR(fps->useTime(), test::kFrame, 1e-6);
}

TEST_F(SkillTest, SparksFreeACagedBirdOnceThoughSeveralHitItInOneStep) {
    engine::SceneObject* caged = engine::World::Get().Spawn(Pelto::CagedBirdTemplate());
    caged->transform().SetPosition(kBirdAt + engine::Vec3{0.5f, 0, -1});
    auto* bird = caged->GetComponent<Pelto::BirdTemplate>();
    engine::SceneObject* obstacle = engine::World::Get().Spawn(Pelto::CloudTemplate(1));
    // The cloud sits half a unit to the other side, so the sparks have an ordinary obstacle within
    // reach as well as the bird.
    obstacle->transform().SetPosition(kBirdAt + engine::Vec3{-0.5f, 0, -1});
    Frames(1);
    // A burst of sparks at once: every one of them overlaps the caged bird in the first step.
    Sparks()->emission().burst = 8;
    // At this speed a spark covers a quarter of a unit in the 30 frames below, so the burst stays
    // bunched around the bird. Both values are set before Cast, which starts the emission.
    Sparks()->emission().speed = 0.5f;
    Cast();
    Frames(30);
    EXPECT_EQ(bird->freeCount(), 1);
    // A second coin would mean that another spark in the same step had freed the bird again.
    EXPECT_EQ(Coins().size(), 1u);
    EXPECT_TRUE(caged->GetComponent<engine::BoxCollider2D>()->isTrigger());
}

TEST_F(SkillTest, ASparkOnAnythingButACagedBirdChangesNothing) {
    engine::SceneObject* other = engine::World::Get().CreateObject("Balloon");
    other->SetTag("Obstacle");
    // Called directly, without particles, so the result depends only on the object passed in.
    fps->OnParticleCollision(*other);
    EXPECT_TRUE(Coins().empty());
    engine::SceneObject* caged = engine::World::Get().Spawn(Pelto::CagedBirdTemplate());
    fps->OnParticleCollision(*caged);
    EXPECT_EQ(caged->GetComponent<Pelto::BirdTemplate>()->freeCount(), 1);
    fps->OnParticleCollision(*caged);  // already free: its collider is a trigger now
    EXPECT_EQ(caged->GetComponent<Pelto::BirdTemplate>()->freeCount(), 1);
}

}  // namespace
