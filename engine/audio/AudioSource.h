#pragma once
// Plays audio clips from a scene object: its own clip (Play, Stop, looping, volume) and any number
// of one-shots on top (PlayOneShot). Several sources play at once. A source that is disabled, or
// whose object is inactive, plays nothing and stops what it played. Every play is counted, on the
// source and in AudioSystem, also when the system is silent.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(AudioClipPtr clip) : _clip(std::move(clip)) {}
    ~AudioSource() override;

    // set-up
    const AudioClipPtr& clip() const { return _clip; }
    // A different clip stops the one playing (one-shots go on).
    void SetClip(AudioClipPtr clip);
    // 0..1, default 1; changes what is playing now too.
    float volume() const { return _volume; }
    void SetVolume(float volume);
    // Default off; changes the clip playing now too (off: it stops at the end of its pass).
    bool loop() const { return _loop; }
    void SetLoop(bool loop);

    // playback
    // Plays the clip from its start, replacing this source's clip if it was playing. No clip, or a
    // disabled source: nothing.
    void Play();
    // Plays `clip` once at volume × volumeScale, beside whatever plays; does not change the clip.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1);
    // Stops the clip and the one-shots.
    void Stop();
    // The clip is playing (one-shots aside).
    bool isPlaying() const;
    // One-shots of this source still playing.
    int oneShotsPlaying() const;

    // counters: plays of this source (Play and PlayOneShot) by clip name
    const std::map<std::string, int, std::less<>>& playCounts() const { return _plays; }
    int playCount(std::string_view clipName) const;
    int totalPlays() const { return _totalPlays; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        AudioSystem::Voice voice;
        float scale;
    };
    void Count(const AudioClip& clip);
    void DropFinishedOneShots();

    AudioClipPtr _clip;
    float _volume = 1;
    bool _loop = false;
    AudioSystem::Voice _voice = AudioSystem::kNoVoice;
    std::vector<OneShot> _oneShots;
    std::map<std::string, int, std::less<>> _plays;
    int _totalPlays = 0;
};

}  // namespace engine
