/*
 * Plays clips on a fixed set of voice slots, through SDL_mixer when a device is open and otherwise
 * by the clock alone, so that callers get the same answers in a silent run. Start counts the play,
 * picks a decoded chunk or a stream, takes a slot and returns a handle that later calls must
 * present with the same owner. Slot i is mixer channel i, while a stream uses the mixer's separate
 * music player. Update must run regularly, because it carries out the loop restarts and stream
 * stops that SetLoop only schedules.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr int kFrequency = MIX_DEFAULT_FREQUENCY;
constexpr int kChunkSamples = 1024;
// A voice set to loop this soon after it started is simply started again, looping.
constexpr Uint64 kRestartWindowMs = 100;
// Any clock reading compares below infinity, so a looping silent voice needs no special case in
// Busy.
constexpr double kForever = std::numeric_limits<double>::infinity();
// Clips this long or longer (the music) are streamed: decoded bit by bit on the mixer's thread as they
// play, never decoded whole (seconds of decoding and megabytes of samples, on the frame that starts
// them). One plays streamed at a time; another long clip meanwhile plays decoded.
constexpr double kStreamSeconds = 8.0;

// One slot. A slot stays active after its sound has ended, until it is stopped or reused, so
// whether it sounds is for Busy to say.
struct VoiceState {
    const void* owner = nullptr;
    Mix_Chunk* chunk = nullptr;  // device only
    Mix_Music* music = nullptr;  // device only: streamed instead of a chunk
    Uint64 expireTicks = 0;      // streamed and set to stop at the end of its pass: SDL ticks of that end
    double length = 0;           // seconds of one pass
    double startReal = 0;        // Time::realtimeSinceStartup() at the start (silent)
    double endsAt = 0;           // silent: the real time it ends at; kForever while looping
    Uint64 startTicks = 0;       // SDL ticks at the start (device)
    long serial = 0;             // start order: the oldest makes room first
    bool active = false;
    bool loop = false;
    bool reloop = false;         // set to loop after the restart window: started again at its end
};

// Chunks and streams are owned here until Close frees them. The play counters outlive Close and
// are cleared only by ResetCounters.
struct State {
    bool device = false;
    bool paused = false;
    long serial = 0;
    VoiceState voices[AudioSystem::kVoices];
    std::map<std::string, Mix_Chunk*, std::less<>> chunks;  // by file; null: cannot be decoded (said once)
    std::map<std::string, Mix_Music*, std::less<>> musics;  // by file; null: cannot be streamed
    std::map<std::string, int, std::less<>> plays;
    long totalPlays = 0;
};

State& S() {
    static State s;
    return s;
}

// A handle is the voice's start serial and its channel.
AudioSystem::Voice Handle(int channel, long serial) { return serial * AudioSystem::kVoices + channel; }
// With 8 voices, for instance, serial 5 on channel 3 gives the handle 43: 43 % 8 is 3 and 43 / 8
// is 5.
int ChannelOf(AudioSystem::Voice v) { return static_cast<int>(v % AudioSystem::kVoices); }

// Finds the slot only if it is still the same play: active, with the same owner and the same
// serial. A reused slot has a new serial, so old handles find nothing. A null owner owns nothing.
VoiceState* Owned(AudioSystem::Voice v, const void* owner) {
    if (v < 0 || !owner) return nullptr;
    VoiceState& voice = S().voices[ChannelOf(v)];
    return voice.active && voice.owner == owner && voice.serial == v / AudioSystem::kVoices ? &voice : nullptr;
}

bool Busy(int channel) {
    const VoiceState& voice = S().voices[channel];
    if (!voice.active) return false;
    // A stream has no mixer channel, so the music player is asked. A voice waiting for its loop
    // restart counts as busy, or another sound could take its slot in the gap.
    if (S().device && voice.music) return Mix_PlayingMusic() != 0 || voice.reloop;
    if (S().device) return Mix_Playing(channel) != 0 || voice.reloop;
    return Time::realtimeSinceStartup() < voice.endsAt;
}

// Gives the first idle slot, or else takes the one started longest ago, looping or not: with
// serials 12, 9 and 15 the second goes. The caller overwrites the slot, which turns the old handle
// stale.
int FreeVoice() {
    int oldest = 0;
    for (int i = 0; i < AudioSystem::kVoices; ++i) {
        if (!Busy(i)) return i;
        if (S().voices[i].serial < S().voices[oldest].serial) oldest = i;
    }
    if (S().device) {
        // A stolen stream must be halted on the music player, since playing a chunk on this
        // channel would not silence it.
        if (S().voices[oldest].music) {
            Mix_HaltMusic();
        } else {
            Mix_HaltChannel(oldest);
        }
    }
    return oldest;
}

int MixVolume(float volume) {
    // Clamped because SDL_mixer takes a negative volume as a query, and one-shot scales can push
    // the product above 1. Then 0.5 becomes 64 of 128.
    const float v = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

double ChunkSeconds(const Mix_Chunk* chunk) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!chunk || Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency <= 0 || channels <= 0) return 0;
    // The chunk is already converted to the device's format, so its size is measured in that. In
    // 16-bit stereo a frame is 4 bytes: 176400 bytes at 44100 Hz are 1 second.
    const double bytesPerFrame = static_cast<double>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    return bytesPerFrame > 0 ? chunk->alen / bytesPerFrame / frequency : 0;
}

Mix_Chunk* ChunkFor(const AudioClip& clip) {
    State& s = S();
    const std::string& file = clip.file.native();
    if (auto it = s.chunks.find(file); it != s.chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) Log::Warning("audio clip {} cannot be played: {}", file, Mix_GetError());
    s.chunks.emplace(file, chunk);
    return chunk;
}

// The stream of a long clip, or null when it cannot be streamed (it is then decoded whole).
Mix_Music* MusicFor(const AudioClip& clip) {
    State& s = S();
    const std::string& file = clip.file.native();
    if (auto it = s.musics.find(file); it != s.musics.end()) return it->second;
    // A failure is not logged, because Start then decodes the clip and that step reports its own
    // failure.
    Mix_Music* music = Mix_LoadMUS(file.c_str());
    s.musics.emplace(file, music);
    return music;
}

// The voice that holds the stream, or null.
VoiceState* StreamingVoice() {
    for (int i = 0; i < AudioSystem::kVoices; ++i) {
        // A finished stream leaves its music pointer in the slot, so the pointer alone does not
        // prove that it plays.
        if (S().voices[i].music && Busy(i)) return &S().voices[i];
    }
    return nullptr;
}

// Call only after everything is halted and before the mixer closes: playing voices point into
// these.
void FreeChunks() {
    for (auto& [file, chunk] : S().chunks) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    S().chunks.clear();
    for (auto& [file, music] : S().musics) {
        if (music) Mix_FreeMusic(music);
    }
    S().musics.clear();
}

}  // namespace

// ---- device

bool AudioSystem::Open() {
    State& s = S();
    if (s.device) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("no audio device ({}): the game runs silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSamples) != 0) {
        Log::Warning("no audio device ({}): the game runs silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Not fatal, as WAV clips can still play.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::Warning("OGG clips cannot be played: {}", Mix_GetError());
    // The mixer needs a channel for each slot, since slot numbers are used as channel numbers.
    Mix_AllocateChannels(kVoices);
    // Voices from a silent run hold no chunk or stream to play, so they are dropped.
    for (VoiceState& voice : s.voices) voice = {};
    s.device = true;
    s.paused = false;
    return true;
}

void AudioSystem::OpenSilent() { Close(); }

void AudioSystem::Close() {
    State& s = S();
    if (s.device) {
        // Playback stops before its samples are freed, and the rest undoes Open in reverse order.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        FreeChunks();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.device = false;
    }
    for (VoiceState& voice : s.voices) voice = {};
    s.paused = false;
}

bool AudioSystem::silent() { return !S().device; }

void AudioSystem::Pause() {
    if (S().paused) return;
    // Remembered so that Start can hold back sounds begun during the pause.
    S().paused = true;
    if (S().device) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    }
}

void AudioSystem::Resume() {
    if (!S().paused) return;
    S().paused = false;
    if (S().device) {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

bool AudioSystem::paused() { return S().paused; }

void AudioSystem::Update() {
    State& s = S();
    if (!s.device) return;
    for (int i = 0; i < kVoices; ++i) {
        VoiceState& voice = s.voices[i];
        if (voice.active && voice.music) {
            // The stream has played out, so the loop asked for in SetLoop begins now.
            if (voice.reloop && Mix_PlayingMusic() == 0) {
                voice.reloop = false;
                voice.startTicks = SDL_GetTicks64();
                if (Mix_PlayMusic(voice.music, -1) < 0) voice.active = false;
            } else if (voice.expireTicks != 0 && SDL_GetTicks64() >= voice.expireTicks) {
                // The music player has no timed stop like Mix_ExpireChannel, so the deadline is
                // checked here and the stop comes with the first Update after it.
                voice.expireTicks = 0;
                Mix_HaltMusic();
            }
            continue;
        }
        if (voice.active && voice.reloop && Mix_Playing(i) == 0) {
            voice.reloop = false;
            voice.startTicks = SDL_GetTicks64();
            if (Mix_PlayChannel(i, voice.chunk, -1) < 0) voice.active = false;
        }
    }
}

// ---- counters

const std::map<std::string, int, std::less<>>& AudioSystem::plays() { return S().plays; }

int AudioSystem::playCount(std::string_view clipName) {
    const auto it = S().plays.find(clipName);
    return it == S().plays.end() ? 0 : it->second;
}

long AudioSystem::totalPlays() { return S().totalPlays; }

void AudioSystem::ResetCounters() {
    S().plays.clear();
    S().totalPlays = 0;
}

// ---- voices

AudioSystem::Voice AudioSystem::Start(const AudioClip& clip, float volume, bool loop, const void* owner) {
    State& s = S();
    if (auto it = s.plays.find(clip.name); it != s.plays.end()) {
        ++it->second;
    } else {
        s.plays.emplace(clip.name, 1);
    }
    ++s.totalPlays;

    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    if (s.device) {
        // A 30-second clip streams if no stream is playing, and a second one beside it is decoded.
        // A clip whose length could not be measured has length 0 and is decoded too.
        if (clip.length >= kStreamSeconds && !StreamingVoice()) music = MusicFor(clip);
        if (!music) chunk = ChunkFor(clip);
        if (!music && !chunk) return kNoVoice;
    }
    // Taken only once there is something to play, so a clip that fails to load does not cost
    // another sound its voice.
    const int channel = FreeVoice();
    VoiceState& voice = s.voices[channel];
    voice = {};
    voice.owner = owner;
    voice.chunk = chunk;
    voice.music = music;
    // A decoded chunk is measured itself. A stream or a silent voice has only the clip's own
    // length to go by.
    voice.length = !s.device || music ? clip.length : ChunkSeconds(chunk);
    voice.startReal = Time::realtimeSinceStartup();
    // Started at 10.0, a silent clip of 2.5 seconds stops counting as playing at 12.5.
    voice.endsAt = loop ? kForever : voice.startReal + voice.length;
    voice.serial = ++s.serial;
    voice.loop = loop;
    voice.active = true;
    if (s.device) {
        voice.startTicks = SDL_GetTicks64();
        if (music) {
            Mix_VolumeMusic(MixVolume(volume));
            if (Mix_PlayMusic(music, loop ? -1 : 0) < 0) {
                Log::Warning("audio clip {} cannot be played: {}", clip.name, Mix_GetError());
                voice.active = false;
                return kNoVoice;
            }
            // A newly started stream is not held by the earlier pause, so it is paused by itself
            // until Resume.
            if (s.paused) Mix_PauseMusic();
            return Handle(channel, voice.serial);
        }
        // A channel keeps the volume of its last sound, so it is set before each play.
        Mix_Volume(channel, MixVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            Log::Warning("audio clip {} cannot be played: {}", clip.name, Mix_GetError());
            voice.active = false;
            return kNoVoice;
        }
        if (s.paused) Mix_Pause(channel);
    }
    return Handle(channel, voice.serial);
}

bool AudioSystem::IsPlaying(Voice v, const void* owner) { return Owned(v, owner) && Busy(ChannelOf(v)); }

void AudioSystem::SetVolume(Voice v, const void* owner, float volume) {
    VoiceState* voice = Owned(v, owner);
    if (!voice || !S().device) return;
    if (voice->music) {
        Mix_VolumeMusic(MixVolume(volume));
    } else {
        Mix_Volume(ChannelOf(v), MixVolume(volume));
    }
}

void AudioSystem::SetLoop(Voice v, const void* owner, bool loop) {
    VoiceState* voice = Owned(v, owner);
    const int channel = ChannelOf(v);
    // The channel is a usable index only once Owned has accepted the handle, so Busy is asked
    // last.
    if (!voice || voice->loop == loop || !Busy(channel)) return;
    voice->loop = loop;
    if (!S().device) {
        const double now = Time::realtimeSinceStartup();
        if (loop) {
            voice->endsAt = kForever;
        } else {
            // The pass under way is played to its end.
            const double passes = voice->length > 0 ? std::ceil((now - voice->startReal) / voice->length) : 0;
            // Started at 10 with a length of 4, a voice told at 15 to stop looping is in pass 2
            // and ends at 18. At the very start the count is 0 and is raised to one full pass.
            voice->endsAt = voice->startReal + (passes < 1 ? 1 : passes) * voice->length;
        }
        return;
    }
    const Uint64 elapsedMs = SDL_GetTicks64() - voice->startTicks;
    if (loop) {
        voice->reloop = false;
        voice->expireTicks = 0;
        // A voice 40 ms in is restarted at once, while one 250 ms in plays on and loops later.
        if (elapsedMs < kRestartWindowMs) {
            // Barely begun: begin again, looping; nobody hears the difference.
            voice->startTicks = SDL_GetTicks64();
            if (voice->music) {
                Mix_PlayMusic(voice->music, -1);
                if (S().paused) Mix_PauseMusic();
            } else {
                Mix_PlayChannel(channel, voice->chunk, -1);
            }
        } else {
            // The mixer cannot change the loop count of a playing sound, so Update starts it again
            // when it ends.
            voice->reloop = true;
        }
    } else if (voice->reloop) {
        voice->reloop = false;  // it had ended and was waiting to start again: it stays ended
    } else if (voice->length > 0) {
        const double elapsed = static_cast<double>(elapsedMs) / 1000.0;
        // For a length of 3 seconds and 7.5 elapsed, 1.5 are into the pass and 1.5 remain.
        // Rounding up to whole milliseconds avoids clipping the tail.
        const double left = voice->length - std::fmod(elapsed, voice->length);
        const int leftMs = static_cast<int>(std::ceil(left * 1000.0));
        if (voice->music) {
            voice->expireTicks = SDL_GetTicks64() + static_cast<Uint64>(leftMs);
        } else {
            Mix_ExpireChannel(channel, leftMs);
        }
    }
}

void AudioSystem::Stop(Voice v, const void* owner) {
    VoiceState* voice = Owned(v, owner);
    if (!voice) return;
    if (S().device) {
        if (voice->music) {
            Mix_HaltMusic();
        } else {
            Mix_HaltChannel(ChannelOf(v));
        }
    }
    *voice = {};
}

void AudioSystem::StopAll(const void* owner) {
    // Owned refuses a null owner, so voices started without one cannot be stopped this way.
    if (!owner) return;
    for (int i = 0; i < kVoices; ++i) {
        // Slots whose sound has ended but are still active are cleared too, so no slot keeps the
        // pointer of an owner being destroyed.
        if (S().voices[i].active && S().voices[i].owner == owner) Stop(Handle(i, S().voices[i].serial), owner);
    }
}

int AudioSystem::playingVoices() {
    int n = 0;
    // Voices waiting for a loop restart are counted as playing.
    for (int i = 0; i < kVoices; ++i) n += Busy(i);
    return n;
}

}  // namespace engine
