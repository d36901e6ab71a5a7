/*
 * Plays music and sound effects by clip name over two audio sources on the manager's own object,
 * and tallies what the effects source really played. Awake has to run first: it picks the sources
 * and loads the clip list that GetAudio searches. The effect methods compare the source's play
 * counter before and after a call and add the difference to one tally, which every manager shares
 * and the "audio" dump section reads.
 */
#include "audio/AudioMgr.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/Automation.h"
#include "foundation/GameSettings.h"

#include <nlohmann/json.hpp>

namespace Pelto {
namespace {

constexpr float kOneShotScale = 0.8f;

// Belongs to no single manager, so the counts outlive one and grow until ResetEffectPlays clears
// them.
std::map<std::string, int, std::less<>>& EffectPlays() {
    static std::map<std::string, int, std::less<>> plays;
    return plays;
}

}  // namespace

void AudioMgr::Awake() {
    std::vector<engine::AudioSource*> sources;
    sceneObject().GetComponents(sources);
    // The order of the sources on the object decides their roles. With just one source there is no
    // music, and musicVolume answers -1.
    if (!sources.empty()) _audioSource = sources[0];
    if (sources.size() > 1) _bgAudioScource = sources[1];
    _Load();
}

void AudioMgr::_Load() { _audioClips = engine::AudioClips::LoadAll(engine::AudioClips::kFolder); }

engine::AudioClipPtr AudioMgr::GetAudio(std::string_view name) const {
    for (const auto& clip : _audioClips) {
        // Null entries are skipped, and the comparison is exact, letter case included.
        if (clip && clip->name == name) return clip;
    }
    return nullptr;
}

// ---- music

void AudioMgr::PlayBgMusic() {
    engine::AudioSource* music = _bgAudioScource.Get();
    if (!music) return;
    music->Stop();
    music->SetVolume(Mornel::GameSettings::app.enableSound() ? 1.0f : 0.0f);
    music->SetClip(GetAudio("Bg"));
    music->Play();
    music->SetLoop(true);
}

void AudioMgr::ToggleBgMusic(bool mEnable) {
    if (engine::AudioSource* music = _bgAudioScource.Get()) music->SetVolume(mEnable ? 1.0f : 0.0f);
}

// ---- effects

void AudioMgr::PlayMusic(std::string_view name) {
    engine::AudioSource* effects = _audioSource.Get();
    if (!effects) return;
    const int before = effects->totalPlays();
    effects->SetClip(GetAudio(name));
    effects->Play();
    _CountEffect(*effects, before);
}

void AudioMgr::PlayOneShot(std::string_view name) {
    engine::AudioSource* effects = _audioSource.Get();
    if (!effects) return;
    const int before = effects->totalPlays();
    effects->SetClip(GetAudio(name));
    // An unknown name has already left the source without a clip here, so nothing is played or
    // counted.
    if (effects->clip()) effects->PlayOneShot(effects->clip(), kOneShotScale);
    _CountEffect(*effects, before);
}

void AudioMgr::SwitchSound(bool b) {
    if (engine::AudioSource* effects = _audioSource.Get()) effects->SetEnabled(b);
}

void AudioMgr::PlayAnswer(std::string_view name) {
    if (!Mornel::GameSettings::app.enableSound()) return;
    engine::AudioSource* effects = _audioSource.Get();
    engine::AudioClipPtr clip = GetAudio(name);
    if (!effects || !clip) return;
    const int before = effects->totalPlays();
    effects->PlayOneShot(clip, 1.0f);
    // Counts for itself, because _CountEffect files plays under the source's own clip, which may
    // be another one than this.
    if (effects->totalPlays() != before) EffectPlays()[clip->name] += effects->totalPlays() - before;
}

void AudioMgr::Answer(std::string_view name) {
    if (AudioMgr* mgr = engine::World::Get().FindObjectOfType<AudioMgr>()) mgr->PlayAnswer(name);
}

void AudioMgr::_CountEffect(const engine::AudioSource& effects, int before) {
    // Only what the source really played: nothing for a missing clip or a disabled source.
    if (effects.totalPlays() == before || !effects.clip()) return;
    // With 4 plays before and 5 now, the clip's count grows by 1; a new name starts from 0.
    EffectPlays()[effects.clip()->name] += effects.totalPlays() - before;
}

// ---- reporting

const std::map<std::string, int, std::less<>>& AudioMgr::effectPlays() { return EffectPlays(); }

void AudioMgr::ResetEffectPlays() { EffectPlays().clear(); }

float AudioMgr::musicVolume() const {
    const engine::AudioSource* music = _bgAudioScource.Get();
    return music ? music->volume() : -1.0f;
}

void AudioMgr::RegisterDump() {
    engine::Automation::Get().SetSection("audio", [] {
        // Starts as an object so that an empty tally is dumped as {} and not as null.
        nlohmann::json effects = nlohmann::json::object();
        for (const auto& [name, count] : EffectPlays()) effects[name] = count;
        // The loaded scene's manager, without creating one.
        const AudioMgr* mgr = engine::World::Get().FindObjectOfType<AudioMgr>();
        const float volume = mgr ? mgr->musicVolume() : -1.0f;
        // The -1 that stands for no music source, or no manager, becomes null in the dump.
        return nlohmann::json{{"musicVolume", volume < 0 ? nlohmann::json(nullptr) : nlohmann::json(volume)},
                              {"effects", std::move(effects)}};
    });
}

}  // namespace Pelto
