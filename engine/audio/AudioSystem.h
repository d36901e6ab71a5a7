#pragma once
// The audio device (SDL2_mixer) and the voices that play on it. Audio sources play through here; the
// platform window opens and closes it. When no device opens (headless runs, a machine without sound)
// the system is silent: nothing is heard, but every play is counted and a voice "plays" for its
// clip's length of real time (Time::realtimeSinceStartup), so a silent run behaves like a loud one.
// SDL stays behind this header. Main thread only.
#include "engine/audio/AudioClip.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {

class AudioSystem {
public:
    // Voices playing at once; a new voice past this takes the place of the oldest.
    static constexpr int kVoices = 32;

    // ---- device
    // Opens the audio device; true when it opened. Otherwise silent, with one log line.
    static bool Open();
    // Silent from the start: no device is asked for (headless runs).
    static void OpenSilent();
    // Stops every voice and closes the device; the counters stay.
    static void Close();
    // Nothing is heard: no device is open (also before Open).
    static bool silent();
    // Holds every voice where it is (the window lost the focus) and lets them go on again.
    static void Pause();
    static void Resume();
    static bool paused();
    // Once a frame: restarts voices that were set to loop after they had started and have now ended.
    static void Update();

    // ---- counters (the game's state dump): plays by clip name, on every source together
    static const std::map<std::string, int, std::less<>>& plays();
    static int playCount(std::string_view clipName);
    static long totalPlays();
    static void ResetCounters();

    // ---- voices, used by AudioSource. A voice is one clip playing, started for `owner`; once it has
    // ended its handle refers to nothing, even when its place plays something else.
    using Voice = long;
    static constexpr Voice kNoVoice = -1;
    // Plays the clip from its start; counts the play. kNoVoice when nothing can be played.
    static Voice Start(const AudioClip& clip, float volume, bool loop, const void* owner);
    static bool IsPlaying(Voice voice, const void* owner);
    // 0..1; takes effect on what is playing.
    static void SetVolume(Voice voice, const void* owner, float volume);
    // Looping on: the clip plays on after its end. Off: it stops at the end of the pass it is in.
    static void SetLoop(Voice voice, const void* owner, bool loop);
    static void Stop(Voice voice, const void* owner);
    static void StopAll(const void* owner);
    // Voices playing now.
    static int playingVoices();
};

}  // namespace engine
