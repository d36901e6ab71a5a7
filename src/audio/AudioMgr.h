#pragma once
// Background music and sound effects by clip name, from the clips under "AudioClip/". The manager's
// object carries two audio sources: the first plays effects, the second the music.
#include "engine/audio/AudioClip.h"
#include "foundation/MonoSingleton.h"

#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
}

namespace Pelto {

class AudioMgr : public Mornel::MonoSingleton<AudioMgr> {
public:
    // The first loaded clip named exactly `name`, or nullptr.
    engine::AudioClipPtr GetAudio(std::string_view name) const;
    // Stops the music, sets its volume from the sound switch, plays "Bg" from its start, looped.
    void PlayBgMusic();
    // The music's volume: 1 when on, 0 when off; the music keeps playing.
    void ToggleBgMusic(bool on);
    // Plays the named clip on the effects source from its start, cutting off what it played.
    void PlayMusic(std::string_view name);

    void Awake() override;

private:
    void _Load();

    engine::Ref<engine::AudioSource> _audioSource;     // effects
    engine::Ref<engine::AudioSource> _bgAudioScource;  // music
    std::vector<engine::AudioClipPtr> _audioClips;
};

}  // namespace Pelto
