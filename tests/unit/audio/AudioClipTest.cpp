/*
 * Checks that sound clips are found by name in their folder and that their length is measured from
 * the file's bytes. The first test uses the files written by the fixture; the second hands
 * hand-made bytes straight to the measuring function, so it needs neither files nor a device.
 */
#include "AudioFixture.h"

#include <vector>

using engine::AudioClips;

namespace {

class AudioClipTest : public test::AudioTest {};

TEST_F(AudioClipTest, ClipsLoadByNameFromTheirFolderInNaturalOrder) {
    WriteClip("Fly10", test::ToneWav(0.05));
    std::ofstream(_assets / "AudioClip" / "notes.txt") << "not a clip";
    const auto clips = AudioClips::LoadAll();
    std::vector<std::string> names;
    for (const auto& c : clips) names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Bg", "Dead2", "Fly1", "Fly10"}));
    EXPECT_EQ(AudioClips::Load("AudioClip/Fly1"), clips[2]) << "one object per path";
    EXPECT_NEAR(clips[2]->length, 0.1, 1e-3);
    EXPECT_EQ(AudioClips::Load("AudioClip/Missing"), nullptr);
}

TEST_F(AudioClipTest, TheLengthComesFromTheFileAndABrokenFileHasNone) {
    // An Ogg Vorbis stream of 2 s at 44100 Hz, as far as its headers tell: the identification
    // header's rate and the last page's sample position.
    std::string ogg = "OggS";
    ogg += std::string(24, '\0');
    ogg += "\x01vorbis";
    // Lengths are passed explicitly because a zero byte would otherwise end the literal.
    ogg += std::string("\0\0\0\0", 4) + '\x02' + std::string("\x44\xAC\0\0", 4) + std::string(12, '\0');
    std::string last = "OggS";
    last += '\0';
    last += '\x04';
    last += std::string("\x88\x58\x01\0\0\0\0\0", 8);
    last += std::string(20, '\0');
    ogg += last;

    std::string cut = test::ToneWav(1.0);
    // The header still promises 1 s, but only 22028 of the 44100 sound bytes remain, about 0.4995
    // s, so the expected length follows the data present.
    cut.resize(cut.size() / 2);

    struct Case {
        const char* what;
        std::string bytes;
        double seconds;
    };
    const Case cases[] = {
        {"a WAV", test::ToneWav(0.25), 0.25},
        {"a WAV cut in half", cut, 0.5},
        {"an OGG", ogg, 2.0},
        {"text", "hello", 0},
        {"nothing", "", 0},
        {"a RIFF without data", std::string("RIFF\4\0\0\0WAVE", 12), 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(AudioClips::MeasureLength(c.bytes), c.seconds, 2e-3) << c.what;
    }
}

}  // namespace
