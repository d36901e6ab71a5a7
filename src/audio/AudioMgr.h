#pragma once
// Background music and sound effects by clip name, from the clips under "AudioClip/". The manager's
// object carries two audio sources: the first plays effects, the second the music. The sound switch
// mutes the music through its volume only, so the music always plays; effects follow the switch at
// their callers.
#include "engine/audio/AudioClip.h"
#include "foundation/MonoSingleton.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
}

namespace Pelto {

class AudioMgr : public Mornel::MonoSingleton<AudioMgr> {
public:
    // ---- clips
    // The first loaded clip named exactly `name`, or nullptr.
    engine::AudioClipPtr GetAudio(std::string_view name) const;

    // ---- music
    // Stops the music, sets its volume from the sound switch, plays "Bg" from its start, looped.
    void PlayBgMusic();
    // The music's volume: 1 when on, 0 when off; the music is neither stopped nor restarted.
    void ToggleBgMusic(bool mEnable);

    // ---- effects
    // Plays the named clip on the effects source from its start, cutting off what it played.
    void PlayMusic(std::string_view name);
    // Makes the named clip the effects source's clip and plays it once on top, at 0.8 of its volume.
    void PlayOneShot(std::string_view name);
    // Enables or disables the effects source.
    void SwitchSound(bool b);
    // An answer (a press, a pick-up, a turn of the run): plays the named clip once beside whatever
    // the effects source plays, leaving its clip alone, when the sound switch is on.
    void PlayAnswer(std::string_view name);
    // PlayAnswer on the loaded scene's manager; nothing where there is none (the loading screen).
    static void Answer(std::string_view name);

    // ---- what was played (the state dump's "audio")
    // Plays on the effects source of every manager so far, by clip name.
    static const std::map<std::string, int, std::less<>>& effectPlays();
    static void ResetEffectPlays();
    // The music source's volume; -1 without one.
    float musicVolume() const;
    // Registers the "audio" key: {"musicVolume": v or null, "effects": {"Fly1": 3, ...}}.
    static void RegisterDump();

    // Takes the two sources of its object and loads the clips.
    void Awake() override;

private:
    void _Load();
    // Counts what the effects source played since `before` plays, under the clip's name.
    void _CountEffect(const engine::AudioSource& effects, int before);

    engine::Ref<engine::AudioSource> _audioSource;     // effects
    engine::Ref<engine::AudioSource> _bgAudioScource;  // music
    std::vector<engine::AudioClipPtr> _audioClips;
};

}  // namespace Pelto
