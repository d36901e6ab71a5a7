/*
 * Runs particle effects frame by frame in a fresh world and checks what they hit, how many
 * particles stay alive and what they draw. Emitter builds an object with a HitProbe and a
 * ParticleEffect; a hit the effect reports lands in the probe, which keeps the name and then runs
 * the test's optional handler. Tests adjust the returned effect, step time with Frames, then read
 * the probe, the particle count or a pixel. The fixture's probe pointer belongs to the latest
 * Emitter call.
 */
#include "RenderFixture.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ParticleEffect.h"

#include <string>
#include <vector>

using engine::ParticleEffect;
using engine::ParticleEmission;
using engine::SceneObject;

namespace {

// Records the particle hits its object's effect reports.
class HitProbe : public engine::Component {
public:
    void OnParticleCollision(SceneObject& other) override {
        // The name is stored before onHit runs, because a handler may destroy `other`, as the
        // Cage1 test does.
        hits.push_back(other.name());
        if (onHit) onHit(other);
    }
    std::vector<std::string> hits;
    std::function<void(SceneObject&)> onHit;
};

class ParticleTest : public test::RenderTest {
protected:
    // One particle, shot to the right at 5 units a second, living 5 seconds.
    static ParticleEmission OneShotRight() {
        // With no spread and a rate of 0, the single burst particle keeps to a straight line and
        // its x grows by 5 times its age: 2.5 units after 30 frames.
        ParticleEmission e;
        e.looping = false;
        e.rate = 0;
        e.burst = 1;
        e.lifetime = 5;
        e.speed = 5;
        e.direction = 0;
        e.spread = 0;
        e.size = 0.2f;
        return e;
    }
    ParticleEffect* Emitter(const ParticleEmission& e, engine::Vec2 at = {0, 0}) {
        SceneObject* o = engine::World::Get().CreateObject("Emitter");
        o->transform().SetPosition({at.x, at.y, 0});
        probe = o->AddComponent<HitProbe>();
        auto* effect = o->AddComponent<ParticleEffect>(e);
        effect->SetCollidesWith(engine::Physics2D::kAllLayers);
        return effect;
    }
    static engine::BoxCollider2D* Wall(const std::string& name, engine::Vec2 at, bool trigger,
                                       const char* layer = "Default") {
        SceneObject* o = engine::World::Get().CreateObject(name);
        o->transform().SetPosition({at.x, at.y, 0});
        o->SetLayer(std::string_view(layer));
        return o->AddComponent<engine::BoxCollider2D>(engine::Vec2{1, 4}, engine::Vec2{}, trigger);
    }
    HitProbe* probe = nullptr;
};

TEST_F(ParticleTest, AParticleThatReachesASolidColliderReportsOneHitToTheEmitter) {
    Wall("Wall", {3, 0}, false);
    ParticleEffect* effect = Emitter(OneShotRight());
    // The particle gets to x = 3 after 36 frames, so 60 leave it time to hit. Its 5 second life is
    // far from over, so age cannot be what brings the count to 0.
    Frames(60);
    EXPECT_EQ(probe->hits, std::vector<std::string>{"Wall"});
    EXPECT_EQ(effect->particleCount(), 0) << "the particle ends on its hit";
}

TEST_F(ParticleTest, ATriggerIsNotHit) {
    Wall("Zone", {3, 0}, true);
    ParticleEffect* effect = Emitter(OneShotRight());
    Frames(60);
    EXPECT_TRUE(probe->hits.empty());
    EXPECT_EQ(effect->particleCount(), 1) << "it flies on through";
}

TEST_F(ParticleTest, AParticleThatFliesOnThroughAColliderReportsItOnce) {
    Wall("Wall", {3, 0}, false);
    ParticleEffect* effect = Emitter(OneShotRight());
    effect->SetKillOnHit(false);
    // After 90 frames the particle is at x = 7.5, beyond the wall. It spent several frames inside,
    // so one report per frame of contact would give more than one entry.
    Frames(90);
    EXPECT_EQ(probe->hits, std::vector<std::string>{"Wall"});
}

TEST_F(ParticleTest, CollidersOutsideTheLayersAndTheEmittersOwnAreNotHit) {
    Wall("Cloud", {3, 0}, false, "Cloudy");
    ParticleEffect* effect = Emitter(OneShotRight());
    // This box surrounds the particle's starting point and its layer is not masked out, so it
    // tests the rule that an emitter's own collider is passed over.
    effect->sceneObject().AddComponent<engine::BoxCollider2D>(engine::Vec2{2, 2});
    effect->SetCollidesWith(~engine::Layers::Mask("Cloudy"));
    Frames(60);
    EXPECT_TRUE(probe->hits.empty());
    effect->SetCollidesWith(0);
    // Clear drops the first particle, which still has 4 of its 5 seconds to live, and Play starts
    // the non-looping burst again, so the new mask is tried on a fresh flight.
    effect->Clear();
    effect->Play();
    Frames(60);
    EXPECT_TRUE(probe->hits.empty()) << "a mask of 0 hits nothing";
}

TEST_F(ParticleTest, AHandlerMayDeactivateTheEmitterAndRemoveWhatWasHit) {
    Wall("Cage1", {3, 0}, false);
    ParticleEmission e = OneShotRight();
    // With no spread the five particles fly as one and arrive in the same frame, so a single entry
    // shows that reporting ends in the middle of that frame's hits.
    e.burst = 5;
    ParticleEffect* effect = Emitter(e);
    probe->onHit = [&](SceneObject& other) {
        engine::World::Get().Destroy(&other);
        effect->sceneObject().SetActive(false);
    };
    Frames(60);
    EXPECT_EQ(probe->hits.size(), 1u) << "the first hit turned the effect off";
    EXPECT_EQ(engine::World::Get().Find("Cage1"), nullptr);
}

TEST_F(ParticleTest, EmissionFollowsBurstRateLifetimeAndStop) {
    struct Case {
        const char* what;
        int burst;
        float rate;
        int maxParticles;
        int frames;
        int alive;
    };
    const Case cases[] = {
        {"a burst at play", 5, 0, 200, 0, 5},
        {"ten a second for one second", 0, 10, 200, 60, 10},
        {"burst and rate together", 3, 30, 200, 30, 18},
        {"no more than the most", 0, 600, 50, 60, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Running the fixture's set-up again empties the world, so no emitter of an earlier case
        // is left.
        SetUp();
        ParticleEmission e;
        e.burst = c.burst;
        e.rate = c.rate;
        e.maxParticles = c.maxParticles;
        // Life and duration both outlast the longest case of one second, so the count is what was
        // emitted: 3 + 30 * 0.5 = 18 in the third case, and 600 cut to 50 in the fourth.
        e.lifetime = 10;
        e.duration = 5;
        e.speed = 0;
        ParticleEffect* effect = Emitter(e);
        effect->SetCollidesWith(0);
        // The first case steps no frame: its burst has to be there as soon as the component is
        // added.
        Frames(c.frames);
        EXPECT_EQ(effect->particleCount(), c.alive);
    }
}

TEST_F(ParticleTest, StoppedParticlesLiveOutTheirLivesAndGravityPullsThem) {
    ParticleEmission e = OneShotRight();
    e.speed = 0;
    e.lifetime = 0.5f;
    e.gravity = {0, -10};
    e.burst = 3;
    ParticleEffect* effect = Emitter(e);
    effect->SetCollidesWith(0);
    EXPECT_TRUE(effect->isPlaying());
    Frames(15);
    effect->Stop();
    EXPECT_FALSE(effect->isEmitting());
    ASSERT_EQ(effect->particleCount(), 3);
    // Half of 10 times 0.25 squared is a fall of 0.3125, just past the bound.
    for (const auto& p : effect->particles()) EXPECT_LT(p.position.y, -0.3f) << "a quarter second at 10 units per second squared";
    // This makes 45 frames or 0.75 seconds in all, past the half second of life.
    Frames(30);
    EXPECT_EQ(effect->particleCount(), 0);
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(ParticleTest, ParticlesDrawTheirSheetSpriteSetAtRunTime) {
    ASSERT_TRUE(Offscreen());
    MakeCamera({0, 0}, {0, 0, 0, 255});
    ParticleEmission e = OneShotRight();
    e.speed = 0;
    e.size = 1;
    // Without fading the particle keeps the sprite's full colour. At rest where the camera looks,
    // it covers pixel (960, 540), the middle of the target.
    e.fadeOut = false;
    ParticleEffect* effect = Emitter(e);
    effect->SetCollidesWith(0);
    effect->SetSprite(engine::Sprites::Load("Sprite/blue"));
    Frames(1);
    engine::RenderSystem::DrawFrameNow();
    EXPECT_TRUE(test::Near(engine::Renderer::Get().ReadPixel(960, 540), {0, 0, 255, 255}));
    effect->SetSprite(engine::Sprites::Load("Sprite/green"));
    // No frame is stepped between the two draws, so the particle already alive has to show the new
    // sprite.
    engine::RenderSystem::DrawFrameNow();
    EXPECT_TRUE(test::Near(engine::Renderer::Get().ReadPixel(960, 540), {0, 255, 0, 255}));
}

}  // namespace
