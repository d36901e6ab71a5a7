#include "birds/MainBirdFPS.h"

#include "birds/BirdTemplate.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Image.h"
#include "foundation/GameSettings.h"
#include "game/GameMgr.h"

namespace Pelto {

void MainBirdFPS::StartFPS() {
    _useTime = 0;
    _isRuning = true;
    _audioSourceList.clear();
    std::vector<engine::AudioSource*> sources;
    sceneObject().GetComponents(sources);
    for (engine::AudioSource* source : sources) _audioSourceList.emplace_back(source);
    ToggleAudio(Mornel::GameSettings::app.enableSound());
    if (auto* own = sceneObject().GetComponent<engine::ParticleEffect>()) own->Play();
    if (engine::ParticleEffect* lightning = _shandian.Get()) {
        lightning->Stop();
        lightning->Play();
    }
}

void MainBirdFPS::StopFPS() {
    _isRuning = false;
    _useTime = 0;
    // The manager may already be gone while the scene closes; the camera speed then no longer matters.
    if (GameMgr* mgr = GameMgr::Instance()) mgr->HandleStopSkill();
    sceneObject().SetActive(false);
}

void MainBirdFPS::ToggleAudio(bool open) {
    for (const auto& ref : _audioSourceList) {
        engine::AudioSource* source = ref.Get();
        if (!source) continue;
        source->SetVolume(open ? kSoundVolume : 0.0f);
        source->Play();
    }
}

void MainBirdFPS::Awake() {
    if (engine::SceneObject* child = sceneObject().Find(kShandian)) {
        _shandian = engine::Ref<engine::ParticleEffect>(child->GetComponent<engine::ParticleEffect>());
    }
}

void MainBirdFPS::OnEnable() { StartFPS(); }

void MainBirdFPS::Update() {
    if (_keepTime > _useTime && _isRuning) {
        _useTime += engine::Time::deltaTime();
        if (engine::Image* image = _pressImg.Get()) image->SetFillAmount(_useTime / _keepTime);
    }
    if (_useTime >= _keepTime) StopFPS();
}

void MainBirdFPS::OnParticleCollision(engine::SceneObject& other) {
    if (!other.CompareTag(BirdTemplate::kTag)) return;
    // Hits of one step are reported together: a bird that an earlier hit of the same step freed has a
    // trigger collider by now, and is not freed (nor paid) a second time.
    if (const auto* box = other.GetComponent<engine::BoxCollider2D>(); box && box->isTrigger()) return;
    if (auto* bird = other.GetComponent<BirdTemplate>()) bird->DoFly();
}

}  // namespace Pelto
