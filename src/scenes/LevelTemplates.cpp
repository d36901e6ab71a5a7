/*
 * Builds a level's objects in code: templates for clouds, balloons, the caged bird, the coin and
 * the gold text, plus two functions that put objects straight into the scene. A template function
 * loads its sprites when called and captures them in a lambda, which later fills in an empty root
 * object without loading anything. SetupLevel gathers the cloud, balloon and caged bird templates,
 * with lists of flap animations and cage sprites, into one BarrierLayer. BuildSkillEffect hangs
 * the skill's particles, sounds and progress ring under the player's bird and leaves them
 * inactive. Components that refer to children get their pointers after those children exist.
 */
#include "scenes/LevelTemplates.h"

#include "birds/BirdTemplate.h"
#include "birds/MainBirdFPS.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/GoldEffectTextObj.h"
#include "game/GoldFly.h"
#include "level/BarrierLayer.h"
#include "level/CourseDump.h"
#include "level/FillRing.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <string>

namespace Pelto {

namespace {

// ---- drawing order of the world: background < obstacles < caged birds < birds (10) < effects
constexpr int kObstacleOrder = 5;
// One caged bird is a stack: the flapping picture at 6, the cage in front of it at 7, the extra
// looks at 8 and the burst at 9. Keep that order when renumbering, or the cage ends up behind the
// bird.
constexpr int kCagedBirdOrder = 6;
constexpr int kCageOrder = 7;
constexpr int kExtraLookOrder = 8;
constexpr int kBurstOrder = 9;
constexpr int kSkillOrder = 12;
constexpr int kRingOrder = 8;  // under the bird: the ring goes round it

// ---- the skill's progress ring round the player's bird, world units
constexpr int kRingSegments = 20;
// Distance from the ring's centre to the middle of each bolt. Bolts are 1.0 long, so they reach
// from 0.8 to 1.8. The circle is about 8.17 units round, which gives each of the 20 bolts 0.41,
// and a width of 0.34 leaves a small gap between them.
constexpr float kRingRadius = 1.3f;
constexpr engine::Vec2 kSegmentSize{0.34f, 1.0f};  // a little bolt, pointing out
constexpr engine::Color kRingTrack{255, 255, 255, 190};
// The track picture's ring runs at 66/80 of its half size: drawn this large it runs on the segments.
constexpr float kRingTrackSize = 2 * kRingRadius * 80.0f / 66.0f;

// The layer of the caged birds: the skill's particles hit only it.
constexpr const char* kCagedLayer = "Caged";
// Used both as tag and as layer name for the deadly obstacles; kObstacle serves as a tag alone.
constexpr const char* kEnemy = "Enemy";
constexpr const char* kObstacle = "Obstacle";

// ---- obstacle looks, world units: a look's width is the length of its segment
struct Look {
    const char* sprite;
    engine::Vec2 size;
};
// Looks are numbered from 1, so look n is entry n - 1. The array length is the constant in the
// header, which SetupLevel also loops over.
constexpr Look kClouds[kCloudLooks] = {
    {"Sprite/obstacles/thunder1", {3.2f, 2.0f}},
    {"Sprite/obstacles/thunder2", {3.0f, 1.9f}},
    {"Sprite/obstacles/thunder3", {3.4f, 2.1f}},
};
constexpr Look kBalloons[kBalloonLooks] = {
    {"Sprite/obstacles/balloon1", {1.2f, 1.8f}},
    {"Sprite/obstacles/balloon2", {1.1f, 1.65f}},
    {"Sprite/obstacles/balloon3", {1.3f, 1.95f}},
};
// A thundercloud kills on its dark body, not on the soft rim of the picture.
constexpr engine::Vec2 kCloudBody{0.85f, 0.7f};
// A balloon stops what runs into its round top; the string lets things through.
constexpr engine::Vec2 kBalloonBody{0.9f, 0.6f};
constexpr float kBalloonBodyUp = 0.18f;  // of the height, above the centre

// ---- caged bird, world units
constexpr engine::Vec2 kCagedBirdSize{1.0f, 1.0f};
constexpr engine::Vec2 kCageSize{1.25f, 1.375f};
constexpr engine::Vec2 kCagedBirdBody{0.9f, 1.0f};
// Counts of the numbered picture sets that SetupLevel loads, from 1 up to and including these
// values. Raising one needs the matching sprites to exist.
constexpr int kCagedSpecies = 3;
constexpr int kCageColours = 4;
constexpr float kCagedFrameRate = 8;

// ---- canvas units
constexpr engine::Vec2 kCoinSize{96, 96};
constexpr engine::Vec2 kGoldTextSize{320, 110};
constexpr engine::Color kGold{255, 214, 64, 255};
constexpr engine::Color kGoldInk{90, 50, 0, 255};  // the outline of gold letters

// Forces a look number into 1 to count, so that n - 1 is a valid index: with three looks, 0 gives
// 1 and 7 gives 3. The count has to be at least 1.
int Clamped(int look, int count) { return look < 1 ? 1 : (look > count ? count : look); }

engine::SpritePtr Load(const char* path) { return engine::Sprites::Load(path); }

// Shared by clouds and balloons. The deadly flag picks the tag, the layer and the shape of the
// collider; the picture is set up the same way for both.
engine::Template ObstacleTemplate(const std::string& name, const Look& look, bool deadly) {
    engine::SpritePtr sprite = Load(look.sprite);
    // Captured by value: the lambda keeps its own copy of the Look, so it doesn't depend on the
    // reference passed in and can run long after this function has returned.
    return {name, [sprite, look, deadly](engine::SceneObject& root) {
                root.SetTag(deadly ? kEnemy : kObstacle);
                // A balloon keeps the layer its root came with; it is told apart by its tag.
                if (deadly) root.SetLayer(kEnemy);
                auto* renderer = root.AddComponent<engine::SpriteRenderer>(sprite);
                renderer->SetSize(look.size);
                renderer->SetSortingOrder(kObstacleOrder);
                if (deadly) {
                    // Centred on the picture, as no offset is given. The first cloud, 3.2 by 2.0,
                    // gets a body of 2.72 by 1.4.
                    root.AddComponent<engine::BoxCollider2D>(engine::Vec2{look.size.x * kCloudBody.x, look.size.y * kCloudBody.y});
                } else {
                    // The first balloon, 1.2 by 1.8, gets a body of 1.08 by 1.08 raised by 0.324.
                    // It spans from 0.216 below the centre to 0.864 above, so the lower part of
                    // the picture stays open.
                    root.AddComponent<engine::BoxCollider2D>(
                        engine::Vec2{look.size.x * kBalloonBody.x, look.size.y * kBalloonBody.y},
                        engine::Vec2{0, look.size.y * kBalloonBodyUp});
                }
            }};
}

// The parent must already belong to a scene, because its scene pointer is used without a check.
engine::SceneObject* Child(engine::SceneObject& parent, const char* name) {
    return parent.scene()->CreateObject(name, &parent);
}

// The sprite may be null: the caged bird's "Anim" and "LockObj" start that way, with their size
// and drawing order already fixed.
engine::SceneObject* Picture(engine::SceneObject& parent, const char* name, engine::SpritePtr sprite,
                             engine::Vec2 size, int order) {
    engine::SceneObject* o = Child(parent, name);
    auto* renderer = o->AddComponent<engine::SpriteRenderer>(std::move(sprite));
    renderer->SetSize(size);
    renderer->SetSortingOrder(order);
    return o;
}

// The break-free burst: one puff of little bits, then nothing.
engine::ParticleEmission BurstEmission() {
    // With a rate of 0 the 14 bits of the burst are all there is, well below the cap of 32.
    engine::ParticleEmission e;
    e.duration = 0.6f;
    e.looping = false;
    e.rate = 0;
    e.burst = 14;
    e.lifetime = 0.6f;
    e.speed = 3.0f;
    e.speedVariation = 0.5f;
    e.spread = 360;
    e.gravity = {0, -4};
    e.size = 0.3f;
    e.endSize = 0.12f;
    e.maxParticles = 32;
    return e;
}

// The skill's sparks: they stream out all around the bird and free the caged birds they reach.
engine::ParticleEmission SparkEmission() {
    // At 45 a second and 1.1 seconds of life about 50 sparks are alive at once, so the cap of 120
    // doesn't thin the stream. At base speed a spark gets about 9.9 units away, which sets how far
    // the skill reaches.
    engine::ParticleEmission e;
    e.duration = 1.0f;
    e.looping = true;
    e.rate = 45;
    e.lifetime = 1.1f;
    e.speed = 9.0f;
    e.speedVariation = 0.4f;
    e.spread = 360;
    e.size = 0.55f;
    e.endSize = 0.2f;
    e.maxParticles = 120;
    return e;
}

// The lightning: tall bolts that strike round the bird at full strength and are gone a moment later,
// as lightning is; a fade would leave them pale against the sky.
engine::ParticleEmission BoltEmission() {
    // Speed 0 keeps a bolt where it appears. Six a second living 0.22 seconds means one or two
    // visible at a time, plus the two of the burst.
    engine::ParticleEmission e;
    e.duration = 1.0f;
    e.looping = true;
    e.rate = 6;
    e.burst = 2;
    e.lifetime = 0.22f;
    e.speed = 0;
    e.radius = 1.2f;
    e.size = 2.8f;
    e.fadeOut = false;
    e.maxParticles = 8;
    return e;
}

}  // namespace

engine::Template CloudTemplate(int look) {
    // The name and the table entry both come from the clamped number, so a look of 7 gives
    // "Cloud3" with the third picture.
    const int n = Clamped(look, kCloudLooks);
    return ObstacleTemplate(fmt::format("Cloud{}", n), kClouds[n - 1], true);
}

engine::Template BalloonTemplate(int look) {
    const int n = Clamped(look, kBalloonLooks);
    return ObstacleTemplate(fmt::format("Balloon{}", n), kBalloons[n - 1], false);
}

// The coin template is made once here and captured, and every bird built from this template is
// handed a copy of it.
engine::Template CagedBirdTemplate() {
    engine::SpritePtr extra2 = Load("Sprite/caged/extra2");
    engine::SpritePtr extra3 = Load("Sprite/caged/extra3");
    engine::Template coin = GoldFlyTemplate();
    return {"CagedBird", [extra2, extra3, coin](engine::SceneObject& root) {
                root.SetTag(BirdTemplate::kTag);
                // The skill's sparks collide with this layer alone, through the mask set in
                // BuildSkillEffect. On another layer the bird could not be hit by them.
                root.SetLayer(kCagedLayer);
                auto* body = root.AddComponent<engine::Rigidbody2D>();
                // No gravity and every axis frozen: the bird hangs where it is placed, whatever
                // bumps into it.
                body->SetGravityScale(0);
                body->SetConstraints(engine::Rigidbody2D::FreezeAll);
                root.AddComponent<engine::BoxCollider2D>(kCagedBirdBody);
                root.AddComponent<engine::AudioSource>();

                // The animator has no controller yet; the flap controllers, one for each species,
                // are collected in the BarrierLayer's m_AnimContrList by SetupLevel.
                engine::SceneObject* anim = Picture(root, "Anim", nullptr, kCagedBirdSize, kCagedBirdOrder);
                anim->AddComponent<engine::Animator>();
                Picture(root, "LockObj", nullptr, kCageSize, kCageOrder);
                engine::SceneObject* look2 = Picture(root, "Anim2", extra2, kCagedBirdSize, kExtraLookOrder);
                engine::SceneObject* look3 = Picture(root, "Anim3", extra3, kCagedBirdSize, kExtraLookOrder);
                engine::SceneObject* bruken = Child(root, "Bruken");
                auto* burst = bruken->AddComponent<engine::ParticleEffect>(BurstEmission());
                // Without this the puff would go off as soon as the bird appears instead of
                // waiting to be started.
                burst->SetPlayOnAwake(false);
                burst->SetSortingOrder(kBurstOrder);

                // Added after the children, since its fields point to two of them.
                auto* bird = root.AddComponent<BirdTemplate>();
                bird->m_Anim2 = look2;
                bird->m_Anim3 = look3;
                bird->m_GoldFly = coin;
            }};
}

void SetupLevel(engine::Scene& scene, engine::SceneObject& passGamePosObj) {
    engine::SceneObject* object = scene.CreateObject("BarrierLayer");
    auto* layer = object->AddComponent<BarrierLayer>();
    // The address is stored, so the finish marker has to exist before this call.
    layer->m_passGamePosObj = &passGamePosObj;
    // Look numbers start at 1 while the lists start at 0: look 1 lands at index 0.
    for (int look = 1; look <= kCloudLooks; ++look) layer->m_cloudTemplates.push_back(CloudTemplate(look));
    for (int look = 1; look <= kBalloonLooks; ++look) layer->m_balloonTemplates.push_back(BalloonTemplate(look));
    layer->m_birdTemplate = CagedBirdTemplate();
    for (int species = 1; species <= kCagedSpecies; ++species) {
        std::vector<engine::SpritePtr> frames;
        // Species count from 1 but frames from 0: the first species loads bird1_0 to bird1_3.
        for (int f = 0; f < 4; ++f) frames.push_back(engine::Sprites::Load(fmt::format("Sprite/caged/bird{}_{}", species, f)));
        layer->m_AnimContrList.push_back(
            std::make_shared<engine::AnimatorController>("Flap", std::move(frames), kCagedFrameRate));
    }
    for (int colour = 1; colour <= kCageColours; ++colour) {
        // The two lists run in parallel: index i holds the cage and the burst picture of the same
        // colour, i + 1. Add to both or the pairs shift.
        layer->m_LockBirdSprites.push_back(engine::Sprites::Load(fmt::format("Sprite/caged/cage{}", colour)));
        layer->m_brukenSprite.push_back(engine::Sprites::Load(fmt::format("Sprite/caged/burst{}", colour)));
    }
    CourseDump::RegisterSections();
}

engine::Template GoldFlyTemplate() {
    engine::SpritePtr sprite = Load("Sprite/fx/coin");
    return {"GoldFly", [sprite](engine::SceneObject& root) {
                // The root needs a RectTransform before it can be sized in canvas units, so this
                // comes first.
                engine::RectTransform& rect = root.UseTransform<engine::RectTransform>();
                rect.SetSizeDelta(kCoinSize);
                auto* image = root.AddComponent<engine::Image>();
                image->SetSprite(sprite);
                image->SetPreserveAspect(true);
                // A coin flying over the screen must not take presses meant for the buttons
                // beneath it.
                image->SetRaycastTarget(false);
                root.AddComponent<GoldFly>();
            }};
}

engine::Template GoldEffectTextTemplate() {
    engine::SpritePtr coin = Load("Sprite/fx/coin");
    return {"GoldEffectText", [coin](engine::SceneObject& root) {
                engine::RectTransform& rect = root.UseTransform<engine::RectTransform>();
                rect.SetSizeDelta(kGoldTextSize);
                engine::Image& icon = engine::CreateImage(root, "Coin", coin, {80, 80});
                icon.SetRaycastTarget(false);
                // The row is 320 wide and PlaceAt positions centres: the coin covers 0 to 80, the
                // amount 75 to 225, the "x" 235 to 265 and the times 260 to 320. Changing one
                // width means moving its neighbours.
                engine::PlaceAt(engine::RectOf(icon), {0, 0.5f}, {40, 0}, {80, 80});
                // gold letters with a dark outline: a pale yellow alone is lost on the sky
                engine::Text& amount = engine::CreateText(root, GoldEffectTextObj::kAmountChild, "", 72, {150, 100}, kGold);
                amount.SetOutline(kGoldInk, 5.0f);
                engine::PlaceAt(engine::RectOf(amount), {0.5f, 0.5f}, {-10, 0}, {150, 100});
                engine::Text& by = engine::CreateText(root, "By", "x", 36, {30, 60}, kGold);
                by.SetOutline(kGoldInk, 3.5f);
                engine::PlaceAt(engine::RectOf(by), {1, 0.5f}, {-70, -10}, {30, 60});
                engine::Text& times = engine::CreateText(root, "Times", "", 40, {60, 60}, kGold);
                times.SetOutline(kGoldInk, 3.5f);
                engine::PlaceAt(engine::RectOf(times), {1, 0.5f}, {-30, -10}, {60, 60});
                // The times text is handed over by pointer, while the amount is identified by its
                // child name, GoldEffectTextObj::kAmountChild.
                root.AddComponent<GoldEffectTextObj>()->m_TimesText = &times;
            }};
}

// The fill image is the link between the parts: MainBirdFPS and FillRing both hold it, so the ring
// can follow the skill without either knowing the other.
engine::SceneObject& BuildSkillEffect(engine::SceneObject& mainBirdRoot) {
    engine::SceneObject* effect = Child(mainBirdRoot, "SkillEffect");
    auto* sparks = effect->AddComponent<engine::ParticleEffect>(SparkEmission());
    sparks->SetSprite(Load("Sprite/fx/spark"));
    sparks->SetPlayOnAwake(false);
    sparks->SetSortingOrder(kSkillOrder);
    sparks->SetCollidesWith(engine::Layers::Mask(kCagedLayer));
    // A spark ends at the first bird it hits, so one spark can't go on to a second.
    sparks->SetKillOnHit(true);
    for (const char* clip : {"Lightning1", "Lightning2"}) {
        // Each clip gets an AudioSource of its own, so both loops can sound together.
        auto* sound = effect->AddComponent<engine::AudioSource>(
            engine::AudioClips::Load(fmt::format("{}/{}", engine::AudioClips::kFolder, clip)));
        sound->SetLoop(true);
    }

    engine::SceneObject* shandian = Child(*effect, MainBirdFPS::kShandian);
    shandian->transform().SetLocalPosition({2.2f, 1.2f, 0});
    auto* bolts = shandian->AddComponent<engine::ParticleEffect>(BoltEmission());
    bolts->SetSprite(Load("Sprite/fx/lightning"));
    bolts->SetPlayOnAwake(false);
    bolts->SetSortingOrder(kSkillOrder);

    // The elapsed part of the skill: the image keeps the fill, and a ring of segments round the bird
    // shows it in the world (the image itself is not on a canvas).
    engine::SceneObject* progress = Child(*effect, "Progress");
    engine::RectTransform& rect = progress->UseTransform<engine::RectTransform>();
    rect.SetSizeDelta({120, 120});
    auto* fill = progress->AddComponent<engine::Image>();
    fill->SetSprite(Load("Sprite/ui/skill_fill"));
    fill->SetFillMethod(engine::Image::FillMethod::Radial360);
    fill->SetFillOrigin(engine::Image::RadialTop);
    // Starts empty, in step with the bolts, which are switched off below.
    fill->SetFillAmount(0);
    fill->SetRaycastTarget(false);
    auto* ring = progress->AddComponent<FillRing>();
    ring->m_source = fill;
    // Drawn at the ring's order, one below the bolts, so the lit bolts lie on top of the track.
    engine::SceneObject* track = Picture(*progress, "Track", Load("Sprite/ui/skill_ring"),
                                         {kRingTrackSize, kRingTrackSize}, kRingOrder);
    track->GetComponent<engine::SpriteRenderer>()->SetColor(kRingTrack);
    engine::SpritePtr segmentLook = Load("Sprite/fx/lightning");
    for (int i = 0; i < kRingSegments; ++i) {
        // clockwise from the top, each bolt pointing away from the bird
        const float degrees = 90.0f - (static_cast<float>(i) + 0.5f) * 360.0f / static_cast<float>(kRingSegments);
        // Each bolt has 18 degrees and sits in the middle of its share: bolt 0 at 81 degrees, just
        // right of the top, bolt 5 at -9, just below the right, and bolt 19 at -261, just left of
        // the top.
        const float radians = degrees * 3.14159265f / 180.0f;
        engine::SceneObject* segment =
            Picture(*progress, fmt::format("Segment{}", i).c_str(), segmentLook, kSegmentSize, kRingOrder + 1);
        segment->transform().SetLocalPosition({kRingRadius * std::cos(radians), kRingRadius * std::sin(radians), 0});
        // An unturned picture points up, which is 90 degrees, hence the subtraction: bolt 0 at 81
        // degrees is turned by -9 and leans slightly right.
        segment->transform().SetLocalRotation(engine::Rotation::AboutZ(degrees - 90.0f));  // its up, outwards
        auto* look = segment->GetComponent<engine::SpriteRenderer>();
        look->SetEnabled(false);
        // Entries stay in clockwise order from the top, so the index tells how far round the ring
        // a bolt is.
        ring->m_segments.emplace_back(look);
    }

    auto* fps = effect->AddComponent<MainBirdFPS>();
    fps->_pressImg = fill;
    // Left inactive at the end; nothing of the skill shows or sounds until the returned object is
    // activated.
    effect->SetActive(false);
    return *effect;
}

}  // namespace Pelto
