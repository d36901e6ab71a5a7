#include "WavFile.h"
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every clip the game asks the audio manager for by name, with the length it must have.
struct ClipWanted {
    const char* name;
    double minSeconds;
    double maxSeconds;
};

constexpr ClipWanted kClips[] = {
    {"Bg", 20.0, 120.0},        // the looping music
    {"Fly1", 0.2, 2.0},         // a bird is called
    {"Leave1", 0.2, 2.0},       // a bird is dropped
    {"Dead", 0.3, 3.0},         // the player's bird dies
    {"Dead1", 0.2, 3.0},        // the three death sounds of the game manager
    {"Dead2", 0.2, 3.0},        //
    {"Dead3", 0.2, 3.0},        //
    {"Twitter1", 0.1, 1.5},     // a caged bird breaks free
    {"Twitter2", 0.1, 1.5},     //
    {"Lightning1", 0.5, 4.0},   // the lightning burst
    {"Lightning2", 0.5, 4.0},   //
    {"Click", 0.03, 0.6},       // the answers: a button is pressed
    {"Coin", 0.1, 1.0},         // gold lands in the counter
    {"Free", 0.1, 1.0},         // a cage springs open
    {"Finish", 0.5, 2.5},       // the finish is reached
    {"Best", 0.4, 2.0},         // a new best score
    {"Sink", 0.3, 1.0},         // the hold is about to end
    {"Flee", 0.2, 1.0},         // the helpers flee a cloud
};

// The answers to the player's presses and to turns of the run: none may be louder than the call.
constexpr const char* kAnswers[] = {"Click", "Coin", "Free", "Finish", "Best", "Sink", "Flee"};

constexpr double kFullScale = 32767.0;
// -1 dBFS: the loudest sample a clip may have.
const double kPeakLimit = kFullScale * std::pow(10.0, -1.0 / 20.0);
// 1 % of full scale: a step this small at a start, an end or the loop point is inaudible.
constexpr double kAtRest = 0.01 * kFullScale;

double Db(double level) { return 20.0 * std::log10(level / kFullScale); }

fs::path ClipFile(const fs::path& folder, const std::string& name) { return folder / (name + ".wav"); }

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SoundClipsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const ClipWanted& clip : kClips) {
            std::string error;
            if (auto wav = test::WavFile::Read(ClipFile(FLOCKUP_SOUND_DIR, clip.name), error)) {
                _clips.emplace(clip.name, std::move(*wav));
            } else {
                _errors[clip.name] = error;
            }
        }
    }

    // The clip as the build generated it; fails the test when it is missing or unreadable.
    static const test::WavFile* Clip(const std::string& name) {
        const auto found = _clips.find(name);
        if (found == _clips.end()) {
            ADD_FAILURE() << name << ".wav in " << FLOCKUP_SOUND_DIR << ": " << _errors[name];
            return nullptr;
        }
        return &found->second;
    }

private:
    static inline std::map<std::string, test::WavFile> _clips;
    static inline std::map<std::string, std::string> _errors;
};

TEST_F(SoundClipsTest, EveryClipTheGamePlaysIsAMonoPcmWavOfItsLength) {
    for (const ClipWanted& wanted : kClips) {
        SCOPED_TRACE(wanted.name);
        const test::WavFile* clip = Clip(wanted.name);
        if (!clip) continue;
        EXPECT_EQ(clip->formatTag, 1) << "PCM";
        EXPECT_EQ(clip->channels, 1);
        EXPECT_EQ(clip->bitsPerSample, 16);
        EXPECT_TRUE(clip->sampleRate == 22050 || clip->sampleRate == 44100) << clip->sampleRate;
        EXPECT_GE(clip->Seconds(), wanted.minSeconds);
        EXPECT_LE(clip->Seconds(), wanted.maxSeconds);
    }
}

// The game ships the clips as Ogg Vorbis (and no WAV beside them, which the loader would pick first),
// each as long as the clip the generator made.
TEST_F(SoundClipsTest, EveryClipShipsAsOggVorbisOfTheGeneratedLengthAndNoWavBesideIt) {
    for (const ClipWanted& wanted : kClips) {
        SCOPED_TRACE(wanted.name);
        const fs::path ogg = fs::path(FLOCKUP_SHIPPED_SOUND_DIR) / (std::string(wanted.name) + ".ogg");
        const std::string bytes = Bytes(ogg);
        ASSERT_GE(bytes.size(), 4u) << ogg;
        EXPECT_EQ(bytes.compare(0, 4, "OggS"), 0);
        EXPECT_NE(bytes.find("\x01vorbis"), std::string::npos);
        EXPECT_FALSE(fs::exists(fs::path(FLOCKUP_SHIPPED_SOUND_DIR) / (std::string(wanted.name) + ".wav")));
        const test::WavFile* clip = Clip(wanted.name);
        if (!clip) continue;
        EXPECT_NEAR(engine::AudioClips::MeasureLength(bytes), clip->Seconds(), 0.01);
        const std::string wav = Bytes(ClipFile(FLOCKUP_SOUND_DIR, wanted.name));
        EXPECT_LT(bytes.size() * 3, wav.size()) << "compressed to well under a third";
    }
}

// The mixer the game links (its own build with WAV and Ogg Vorbis only, or Debian's) decodes every
// shipped clip to its length on the device's format, the generated WAV too, and streams the music.
TEST_F(SoundClipsTest, TheLinkedMixerDecodesEveryShippedClipAndStreamsTheMusic) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card needed
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG, MIX_INIT_OGG) << Mix_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0) << Mix_GetError();
    const double bytesPerSecond = double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    for (const ClipWanted& wanted : kClips) {
        SCOPED_TRACE(wanted.name);
        const test::WavFile* clip = Clip(wanted.name);
        if (!clip) continue;
        for (const fs::path& file : {fs::path(FLOCKUP_SHIPPED_SOUND_DIR) / (std::string(wanted.name) + ".ogg"),
                                     ClipFile(FLOCKUP_SOUND_DIR, wanted.name)}) {
            SCOPED_TRACE(file.string());
            Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
            ASSERT_NE(chunk, nullptr) << Mix_GetError();
            // stb_vorbis's path through the mixer's resampler leaves out the last mixing block of 1024
            // frames (23 ms at 44.1 kHz) of a clip whose rate it changes; libvorbis's does not.
            EXPECT_NEAR(chunk->alen / bytesPerSecond, clip->Seconds(), 1024.0 / rate + 0.002);
            Mix_FreeChunk(chunk);
        }
    }
    const fs::path music = fs::path(FLOCKUP_SHIPPED_SOUND_DIR) / "Bg.ogg";
    Mix_Music* bg = Mix_LoadMUS(music.string().c_str());
    ASSERT_NE(bg, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(bg), MUS_OGG);
    EXPECT_EQ(Mix_PlayMusic(bg, -1), 0) << Mix_GetError();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    Mix_HaltMusic();
    Mix_FreeMusic(bg);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(SoundClipsTest, EveryClipIsClearlyAudibleAndStaysBelowFullScale) {
    for (const ClipWanted& wanted : kClips) {
        SCOPED_TRACE(wanted.name);
        const test::WavFile* clip = Clip(wanted.name);
        if (!clip || clip->samples.empty()) continue;
        double peak = 0;
        double energy = 0;
        for (std::int16_t s : clip->samples) {
            peak = std::max(peak, std::fabs(double(s)));
            energy += double(s) * s;
        }
        const double rms = std::sqrt(energy / double(clip->samples.size()));
        EXPECT_LE(peak, kPeakLimit) << "peak " << Db(peak) << " dBFS";
        EXPECT_GE(Db(rms), -40.0) << "far too quiet";
        EXPECT_LE(Db(rms), -9.0) << "too loud for a casual game";
    }
}

// The RMS of the loudest 50 ms of a clip: how loud its loudest moment sounds.
double LoudestMoment(const test::WavFile& clip) {
    const size_t window = std::max<size_t>(1, static_cast<size_t>(0.05 * clip.sampleRate));
    double sum = 0, best = 0;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        sum += double(clip.samples[i]) * clip.samples[i];
        if (i >= window) sum -= double(clip.samples[i - window]) * clip.samples[i - window];
        best = std::max(best, sum);
    }
    return std::sqrt(best / double(std::min(window, std::max<size_t>(1, clip.samples.size()))));
}

double Peak(const test::WavFile& clip) {
    double peak = 0;
    for (std::int16_t s : clip.samples) peak = std::max(peak, std::fabs(double(s)));
    return peak;
}

TEST_F(SoundClipsTest, NoAnswerIsLouderThanTheCall) {
    const test::WavFile* call = Clip("Fly1");
    ASSERT_TRUE(call && !call->samples.empty());
    const double callLoudest = LoudestMoment(*call);
    for (const char* name : kAnswers) {
        SCOPED_TRACE(name);
        const test::WavFile* clip = Clip(name);
        if (!clip || clip->samples.empty()) continue;
        EXPECT_LE(LoudestMoment(*clip), callLoudest)
            << Db(LoudestMoment(*clip)) << " dBFS at its loudest against the call's " << Db(callLoudest);
        EXPECT_LE(Peak(*clip), Peak(*call)) << "peak " << Db(Peak(*clip)) << " dBFS";
        // and still clearly there beside the music: within 12 dB of the call
        EXPECT_GE(Db(LoudestMoment(*clip)), Db(callLoudest) - 12.0);
    }
}

TEST_F(SoundClipsTest, EffectsStartAndEndAtRestSoTheyNeverClick) {
    for (const ClipWanted& wanted : kClips) {
        if (std::string(wanted.name) == "Bg") continue;
        SCOPED_TRACE(wanted.name);
        const test::WavFile* clip = Clip(wanted.name);
        if (!clip || clip->samples.empty()) continue;
        EXPECT_LE(std::abs(clip->samples.front()), kAtRest);
        EXPECT_LE(std::abs(clip->samples.back()), kAtRest);
    }
}

TEST_F(SoundClipsTest, TheMusicLoopsWithoutAClick) {
    const test::WavFile* bg = Clip("Bg");
    if (!bg || bg->samples.size() < 2) return;
    const double first = bg->samples.front();
    const double last = bg->samples.back();
    EXPECT_LE(std::fabs(first - last), kAtRest) << "the loop point jumps from " << last << " to " << first;
    // The first play starts from near silence too.
    EXPECT_LE(std::fabs(first), 3 * kAtRest);
}

TEST_F(SoundClipsTest, NoTwoClipsAreTheSameSound) {
    for (size_t i = 0; i < std::size(kClips); ++i) {
        for (size_t j = i + 1; j < std::size(kClips); ++j) {
            const test::WavFile* a = Clip(kClips[i].name);
            const test::WavFile* b = Clip(kClips[j].name);
            if (!a || !b) continue;
            EXPECT_NE(a->samples, b->samples) << kClips[i].name << " and " << kClips[j].name;
        }
    }
}

class SoundGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(FLOCKUP_TEST_TMP) / "soundgen" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
    }

    // Runs the build's generator into `folder` with the given clip names; its exit status.
    int Generate(const std::string& names) const {
        const std::string command = "\"" FLOCKUP_SOUNDGEN "\" \"" + folder.string() + "\" " + names + " 2>/dev/null";
        return std::system(command.c_str());
    }

    fs::path folder;
};

TEST_F(SoundGeneratorTest, WritesTheSameBytesOnEveryRun) {
    std::string names;
    for (const ClipWanted& clip : kClips) names += std::string(clip.name) + " ";
    ASSERT_EQ(Generate(names), 0);
    for (const ClipWanted& clip : kClips) {
        SCOPED_TRACE(clip.name);
        const std::string again = Bytes(ClipFile(folder, clip.name));
        EXPECT_FALSE(again.empty());
        EXPECT_TRUE(again == Bytes(ClipFile(FLOCKUP_SOUND_DIR, clip.name))) << "differs from the build's clip";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), std::ptrdiff_t(std::size(kClips)))
        << "no temporary files are left behind";
}

TEST_F(SoundGeneratorTest, RefusesAClipListThatDiffersFromItsRecipesAndWritesNothing) {
    const char* lists[] = {
        "Bg Fly1 Leave1 Dead Dead1 Dead2 Dead3 Twitter1 Twitter2 Lightning1 Lightning2 Click Coin Free Finish Best "
        "Sink Flee Quack",  // one unknown
        "Bg Fly1",                                                                              // most missing
    };
    for (const char* names : lists) {
        SCOPED_TRACE(names);
        EXPECT_NE(Generate(names), 0);
        EXPECT_FALSE(fs::exists(folder));
    }
}

}  // namespace
