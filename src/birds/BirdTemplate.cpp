/*
 * Takes a caged bird from its cage to its removal. Awake collects the parts from the object and
 * its children, and Start picks the flight vector. DoFly opens the cage, plays the burst and the
 * chirp, schedules DelayFly and spawns the coin. DelayFly then sets the flag that Update waits for
 * and has the object destroyed 5 seconds later.
 */
#include "birds/BirdTemplate.h"

#include "audio/AudioMgr.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameSettings.h"
#include "level/BarrierLayer.h"
#include "ui/UICanvas.h"

namespace Pelto {

namespace {

constexpr float kDelayFly = 1.0f;     // seconds from breaking free to flying off
constexpr float kRemoveAfter = 5.0f;  // seconds from flying off to removal

}  // namespace

BirdTemplate::BirdTemplate() {
    // Ties the name to the method; Invoke in DoFly has to use the same string.
    DefineCall("DelayFly", [this] { DelayFly(); });
}

void BirdTemplate::SetType(int mtype) {
    // The numbers cross over: m_Anim2 goes with type 3 and m_Anim3 with type 1. Type 2 hides both.
    if (engine::SceneObject* look = m_Anim2.Get()) look->SetActive(mtype == 3);
    if (engine::SceneObject* look = m_Anim3.Get()) look->SetActive(mtype == 1);
}

void BirdTemplate::DoFly() {
    // The count is compared before it grows, so the layer is told and "Free" is heard on the first
    // call alone, while everything below runs on each call.
    if (_freeCount++ == 0) {
        if (BarrierLayer* layer = BarrierLayer::Instance.Get()) layer->NoteBirdFreed();
        AudioMgr::Answer("Free");
    }
    // As a trigger the box no longer blocks other bodies, and without constraints the body is free
    // to move.
    if (engine::BoxCollider2D* box = _box2D.Get()) box->SetIsTrigger(true);
    if (engine::Rigidbody2D* body = _rigidbody.Get()) body->SetConstraints(engine::Rigidbody2D::None);
    if (engine::SceneObject* cage = _lockObj.Get()) cage->SetActive(false);

    const int r = engine::Random::Range(0, 100);
    if (engine::AudioSource* source = _audioSource.Get()) {
        source->SetClip(AudioMgr::Instance()->GetAudio(r > 50 ? "Twitter1" : "Twitter2"));
        source->SetVolume(Mornel::GameSettings::app.enableSound() ? 1.0f : 0.0f);
        source->Play();
    }

    if (engine::ParticleEffect* burst = _brukenObj.Get()) {
        // Awake hid this object, so it is shown before it plays. Stop before Play makes a repeated
        // call start the burst over.
        burst->sceneObject().SetActive(true);
        burst->Stop();
        burst->Play();
    }
    if (engine::SceneObject* look = m_Anim2.Get()) look->SetActive(false);
    if (engine::SceneObject* look = m_Anim3.Get()) look->SetActive(false);
    Invoke("DelayFly", kDelayFly);

    // The coin will hang under the UI root, so the bird's place is worked out in that root's local
    // space.
    const engine::Vec2 onCanvas = World2UI(transform().position());
    engine::SceneObject* coin = engine::World::Get().Spawn(m_GoldFly);
    if (!coin) return;
    if (UICanvas* ui = UICanvas::Instance()) coin->SetParent(&ui->sceneObject(), true);
    // Set after the parenting, so the coin ends with local scale 1 whatever scale it had before.
    coin->transform().SetLocalScale({1, 1, 1});
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&coin->transform())) rect->SetAnchoredPosition(onCanvas);
}

void BirdTemplate::DelayFly() {
    _IsFly = true;
    engine::World::Get().Destroy(&sceneObject(), kRemoveAfter);
}

// Goes from world to screen through the main camera, then from screen to the root's rectangle.
// Without a camera or a UI root it returns a default Vec2.
engine::Vec2 BirdTemplate::World2UI(engine::Vec3 worldPos) const {
    const engine::Camera* camera = engine::Camera::main();
    UICanvas* ui = UICanvas::Instance();
    const auto* root = ui ? dynamic_cast<const engine::RectTransform*>(&ui->transform()) : nullptr;
    if (!camera || !root) return {};
    const engine::Vec3 screen = camera->WorldToScreenPoint(worldPos);
    engine::Vec2 local;
    engine::RectTransform::ScreenPointToLocalPointInRectangle(*root, screen.xy(), local);
    return local;
}

void BirdTemplate::Awake() {
    engine::SceneObject& self = sceneObject();
    _rigidbody = engine::Ref<engine::Rigidbody2D>(self.GetComponent<engine::Rigidbody2D>());
    _box2D = engine::Ref<engine::BoxCollider2D>(self.GetComponent<engine::BoxCollider2D>());
    _audioSource = engine::Ref<engine::AudioSource>(self.GetComponent<engine::AudioSource>());
    _lockObj = engine::Ref<engine::SceneObject>(self.Find("LockObj"));
    if (engine::SceneObject* bruken = self.Find("Bruken")) {
        _brukenObj = engine::Ref<engine::ParticleEffect>(bruken->GetComponent<engine::ParticleEffect>());
        bruken->SetActive(false);
    }
}

void BirdTemplate::Start() {
    // The flight always has -10 in x; y is a whole number, so birds leave at different slants.
    _flyVec = {-10.0f, static_cast<float>(engine::Random::Range(-10, 10)), 0.0f};
}

void BirdTemplate::Update() {
    if (!_IsFly) return;
    // With _flyVec (-10, 5, 0), speed 1 and a frame of 0.02 s, the step is (-0.2, 0.1, 0).
    transform().Translate(_flyVec * (_flySpeed * engine::Time::deltaTime()));
}

}  // namespace Pelto
