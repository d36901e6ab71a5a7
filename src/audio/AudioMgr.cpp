#include "audio/AudioMgr.h"

#include "engine/audio/AudioSource.h"
#include "foundation/GameSettings.h"

namespace Pelto {

void AudioMgr::Awake() {
    std::vector<engine::AudioSource*> sources;
    sceneObject().GetComponents(sources);
    if (!sources.empty()) _audioSource = sources[0];
    if (sources.size() > 1) _bgAudioScource = sources[1];
    _Load();
}

void AudioMgr::_Load() { _audioClips = engine::AudioClips::LoadAll(engine::AudioClips::kFolder); }

engine::AudioClipPtr AudioMgr::GetAudio(std::string_view name) const {
    for (const auto& clip : _audioClips) {
        if (clip && clip->name == name) return clip;
    }
    return nullptr;
}

void AudioMgr::PlayBgMusic() {
    engine::AudioSource* music = _bgAudioScource.Get();
    if (!music) return;
    music->Stop();
    music->SetVolume(Mornel::GameSettings::app.enableSound() ? 1.0f : 0.0f);
    music->SetClip(GetAudio("Bg"));
    music->Play();
    music->SetLoop(true);
}

void AudioMgr::ToggleBgMusic(bool on) {
    if (engine::AudioSource* music = _bgAudioScource.Get()) music->SetVolume(on ? 1.0f : 0.0f);
}

void AudioMgr::PlayMusic(std::string_view name) {
    engine::AudioSource* effects = _audioSource.Get();
    if (!effects) return;
    effects->SetClip(GetAudio(name));
    effects->Play();
}

}  // namespace Pelto
