#include "scenes/RunTemplates.h"

#include "birds/BirdCues.h"
#include "birds/CalledBird.h"
#include "birds/MainBird.h"
#include "birds/MirrorLook.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/LevelTemplates.h"

namespace Pelto {
namespace {

// Birds draw above the course and below nothing else of the world.
constexpr int kBirdSortingOrder = 10;
// The cues' marks over a bird's head, in front of the birds.
constexpr int kCueMarkOrder = kBirdSortingOrder + 1;
constexpr float kCueMarkSize = 0.7f;

// A mark over the head of a bird `height` tall, hidden until its cue shows it.
engine::SceneObject* CueMark(engine::SceneObject& root, const char* name, const char* sprite, float height) {
    engine::SceneObject* mark = root.scene()->CreateObject(name, &root);
    mark->transform().SetLocalPosition({0, height * 0.5f + kCueMarkSize * 0.45f, 0});
    auto* look = mark->AddComponent<engine::SpriteRenderer>(engine::Sprites::Load(sprite));
    look->SetSize({kCueMarkSize, kCueMarkSize});
    look->SetSortingOrder(kCueMarkOrder);
    mark->SetActive(false);
    return mark;
}

}  // namespace

engine::Template MainBirdTemplate() {
    return {"MainBird", [](engine::SceneObject& root) {
                root.SetTag("Player");
                auto* body = root.AddComponent<engine::Rigidbody2D>();
                body->SetGravityScale(0);
                body->SetFreezeRotation(true);
                // Narrower than the picture, so an obstacle ahead reaches the 0.5 forward ray before
                // the bodies hold each other apart; shorter, so nest 0 hangs just below it.
                root.AddComponent<engine::BoxCollider2D>(engine::Vec2{0.9f, 1.2f}, engine::Vec2{}, true);
                root.AddComponent<engine::AudioSource>();
                auto* deadLook = root.AddComponent<engine::SpriteRenderer>();
                deadLook->SetSize({kMainBirdWidth, kMainBirdHeight});
                deadLook->SetSortingOrder(kBirdSortingOrder);
                auto* bird = root.AddComponent<MainBird>();

                engine::SceneObject* normal = root.scene()->CreateObject("Normal", &root);
                engine::SceneObject* anim = root.scene()->CreateObject("Anim", normal);
                auto* look = anim->AddComponent<engine::SpriteRenderer>();
                look->SetSize({kMainBirdWidth, kMainBirdHeight});
                look->SetSortingOrder(kBirdSortingOrder);
                anim->AddComponent<engine::Animator>();

                bird->m_mainBirdFPS = &BuildSkillEffect(root);
                // after the bird, so that it ticks after it
                auto* sink = root.AddComponent<SinkCue>();
                sink->m_bird = bird;
                sink->m_look = look;
                sink->m_mark = CueMark(root, "SinkMark", "Sprite/ui/icon_mark_down", kMainBirdHeight);
            }};
}

engine::Template CalledBirdTemplate() {
    return {"CalledBird", [](engine::SceneObject& root) {
                root.SetTag("CalledBird");
                auto* body = root.AddComponent<engine::Rigidbody2D>();
                body->SetGravityScale(0);
                root.AddComponent<engine::BoxCollider2D>(engine::Vec2{0.9f, kCalledBirdSize}, engine::Vec2{}, true);
                auto* look = root.AddComponent<engine::SpriteRenderer>();
                look->SetSize({kCalledBirdSize, kCalledBirdSize});  // the size the nests are spaced by
                look->SetSortingOrder(kBirdSortingOrder);
                // drawn larger by a child, so that the stack reads as a tower
                engine::SceneObject* big = root.scene()->CreateObject("Look", &root);
                auto* bigLook = big->AddComponent<engine::SpriteRenderer>();
                bigLook->SetSize({kCalledBirdLook, kCalledBirdLook});
                bigLook->SetSortingOrder(kBirdSortingOrder);
                root.AddComponent<MirrorLook>()->m_look = bigLook;
                auto* bird = root.AddComponent<CalledBird>();
                bird->m_GoldFly = GoldFlyTemplate();
                auto* flee = root.AddComponent<FleeLook>();
                flee->m_bird = bird;
                flee->m_look = bigLook;
                flee->m_mark = CueMark(root, "FleeMark", "Sprite/fx/alarm", kCalledBirdLook);
            }};
}

}  // namespace Pelto
