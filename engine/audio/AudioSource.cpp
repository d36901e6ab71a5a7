/*
 * Keeps one main voice and a list of one-shot voices for a scene object and steers them through
 * AudioSystem. The source itself is the owner passed with each handle, so a handle whose voice has
 * been given away does nothing. Plays are counted before the system is asked to start them, so a
 * failed start counts too.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {

// Voices are matched by owner address, so none may outlast this object.
AudioSource::~AudioSource() { AudioSystem::StopAll(this); }

void AudioSource::SetClip(AudioClipPtr clip) {
    // Setting the same clip again leaves it playing.
    if (clip == _clip) return;
    AudioSystem::Stop(_voice, this);
    _voice = AudioSystem::kNoVoice;
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    AudioSystem::SetVolume(_voice, this, _volume);
    // Each one-shot keeps its own scale: at volume 0.5 a scale of 0.4 plays at 0.2.
    for (const OneShot& shot : _oneShots) AudioSystem::SetVolume(shot.voice, this, _volume * shot.scale);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    AudioSystem::SetLoop(_voice, this, loop);
}

void AudioSource::Count(const AudioClip& clip) {
    if (auto it = _plays.find(clip.name); it != _plays.end()) {
        ++it->second;
    } else {
        _plays.emplace(clip.name, 1);
    }
    ++_totalPlays;
}

void AudioSource::Play() {
    if (!_clip || !isActiveAndEnabled()) return;
    // Without this the old voice would play on with its handle lost.
    AudioSystem::Stop(_voice, this);
    Count(*_clip);
    _voice = AudioSystem::Start(*_clip, _volume, _loop, this);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    // Pruned at each new one-shot, so the list does not grow with every sound played.
    DropFinishedOneShots();
    const float scale = std::max(0.0f, volumeScale);
    Count(*clip);
    const AudioSystem::Voice voice = AudioSystem::Start(*clip, _volume * scale, false, this);
    if (voice != AudioSystem::kNoVoice) _oneShots.push_back({voice, scale});
}

void AudioSource::Stop() {
    // Reaches the main voice and the one-shots alike, since both carry this owner.
    AudioSystem::StopAll(this);
    _voice = AudioSystem::kNoVoice;
    _oneShots.clear();
}

bool AudioSource::isPlaying() const { return AudioSystem::IsPlaying(_voice, this); }

int AudioSource::oneShotsPlaying() const {
    int n = 0;
    for (const OneShot& shot : _oneShots) n += AudioSystem::IsPlaying(shot.voice, this);
    return n;
}

int AudioSource::playCount(std::string_view clipName) const {
    const auto it = _plays.find(clipName);
    return it == _plays.end() ? 0 : it->second;
}

void AudioSource::DropFinishedOneShots() {
    _oneShots.erase(std::remove_if(_oneShots.begin(), _oneShots.end(),
                                   [this](const OneShot& shot) { return !AudioSystem::IsPlaying(shot.voice, this); }),
                    _oneShots.end());
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
