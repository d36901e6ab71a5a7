/*
 * Plays clips through audio sources and checks what is playing, what is counted and how many
 * voices are held, first with no device and then on SDL's dummy one. A test gets a source from
 * Source(), acts on it, lets time pass, then reads the source's own state and the process-wide
 * totals of AudioSystem. The silent tests pass time with Frames(), 1/60 s each, so machine speed
 * does not matter; the device tests spend real time in Sleep() and WaitUntil(), which also call
 * AudioSystem::Update(). Frame counts and waits are measured against the clip lengths: Fly1 0.1 s,
 * Dead2 0.2 s, Bg 0.3 s.
 */
#include "AudioFixture.h"

using engine::AudioClips;
using engine::AudioSource;
using engine::AudioSystem;

namespace {

// Silent: no device, every clip "plays" for its length of real time, which follows the frames.
class SilentAudioTest : public test::AudioTest {
protected:
    // The base SetUp closes the audio system and zeroes its counters, so silent mode has to be
    // opened after it, not before.
    void SetUp() override {
        AudioTest::SetUp();
        AudioSystem::OpenSilent();
    }
};

TEST_F(SilentAudioTest, AClipPlaysForItsLengthAndEveryPlayIsCounted) {
    AudioSource* source = Source("Fly1");
    ASSERT_TRUE(AudioSystem::silent());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(5);
    EXPECT_TRUE(source->isPlaying()) << "0.083 s into a 0.1 s clip";
    // Seven frames in all make 0.117 s, just past the clip's 0.1 s.
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
    // The finished play still counts, so this second one brings Fly1 to 2; the one-shot adds Dead2
    // once, 3 in total. With a single source in the test, its own counts and the system's must
    // agree.
    source->Play();
    source->PlayOneShot(AudioClips::Load("AudioClip/Dead2"), 0.8f);
    EXPECT_EQ(source->playCount("Fly1"), 2);
    EXPECT_EQ(source->playCount("Dead2"), 1);
    EXPECT_EQ(source->totalPlays(), 3);
    EXPECT_EQ(AudioSystem::playCount("Fly1"), 2);
    EXPECT_EQ(AudioSystem::totalPlays(), 3);
}

TEST_F(SilentAudioTest, ALoopingClipPlaysOnUntilStoppedOrUntilTheLoopIsTurnedOff) {
    AudioSource* source = Source("Bg");
    // As the music starts: play, then loop.
    source->Play();
    source->SetLoop(true);
    // One second, more than three passes of the 0.3 s clip.
    Frames(60);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    Frames(25);  // 0.417 s: into the second pass of 0.3 s
    // The second pass runs from 0.3 s to 0.6 s. Turning the loop off at 0.417 s must therefore
    // leave the clip playing at 0.55 s and ended at 0.617 s.
    source->SetLoop(false);
    Frames(8);   // 0.55 s
    EXPECT_TRUE(source->isPlaying()) << "the pass under way plays to its end";
    Frames(4);   // 0.617 s
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentAudioTest, VolumeChangesWhatPlaysWithoutRestartingIt) {
    AudioSource* source = Source("Bg");
    // Volume zero still holds a voice and counts as a play; half a second later the same play must
    // be going on, so that raising the volume makes it audible partway through.
    source->SetVolume(0);
    source->SetLoop(true);
    source->Play();
    Frames(30);
    source->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(source->volume(), 1) << "kept within 0..1";
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->playCount("Bg"), 1) << "raising the volume does not play it again";
}

TEST_F(SilentAudioTest, SeveralSourcesAndOneShotsPlayAtOnce) {
    AudioSource* effects = Source("Fly1");
    AudioSource* music = Source("Bg");
    music->SetLoop(true);
    music->Play();
    effects->Play();
    effects->PlayOneShot(AudioClips::Load("AudioClip/Dead2"));
    effects->PlayOneShot(AudioClips::Load("AudioClip/Dead2"));
    // One voice for the music, one for the effects clip and two for the one-shots, although both
    // one-shots use the same clip.
    EXPECT_EQ(AudioSystem::playingVoices(), 4);
    EXPECT_EQ(effects->oneShotsPlaying(), 2);
    effects->Play();
    EXPECT_EQ(effects->oneShotsPlaying(), 2) << "playing the clip again leaves the one-shots alone";
    // Stop() ends the source's clip and its one-shots together, but must not reach the voices of
    // another source.
    effects->Stop();
    EXPECT_EQ(effects->oneShotsPlaying(), 0);
    EXPECT_FALSE(effects->isPlaying());
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SilentAudioTest, ADisabledSourceOrNoClipPlaysNothingAndCountsNothing) {
    AudioSource* source = Source("Fly1");
    source->SetEnabled(false);
    source->Play();
    source->PlayOneShot(AudioClips::Load("AudioClip/Fly1"));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->totalPlays(), 0);

    source->SetEnabled(true);
    // Loading a name with no file and playing a null one-shot must both be harmless. The system
    // total read below also covers the calls made while the source was disabled.
    source->SetClip(AudioClips::Load("AudioClip/NoSuchClip"));
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_EQ(AudioSystem::totalPlays(), 0);

    source->SetClip(AudioClips::Load("AudioClip/Bg"));
    source->SetLoop(true);
    source->Play();
    source->sceneObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying()) << "deactivating the object stops its sounds";
}

TEST_F(SilentAudioTest, ANewClipStopsTheOldOneAndARemovedSourceStopsItsVoices) {
    AudioSource* source = Source("Bg");
    source->SetLoop(true);
    source->Play();
    source->SetClip(AudioClips::Load("AudioClip/Fly1"));
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->PlayOneShot(AudioClips::Load("AudioClip/Bg"));
    EXPECT_EQ(AudioSystem::playingVoices(), 2);
    // The voices are counted after one frame has run, and both the clip and the one-shot must have
    // ended with their source.
    engine::World::Get().Destroy(&source->sceneObject());
    Frames(1);
    EXPECT_EQ(AudioSystem::playingVoices(), 0);
}

TEST_F(SilentAudioTest, MoreVoicesThanThereAreTakeThePlaceOfTheOldest) {
    AudioSource* first = Source("Bg");
    first->SetLoop(true);
    first->Play();
    AudioSource* many = Source("Bg");
    // With the looping clip this asks for kVoices + 1 sounds and no frame passes, so none can end
    // by itself. The first one gives up its voice, yet its play stays in the total.
    for (int i = 0; i < AudioSystem::kVoices; ++i) many->PlayOneShot(AudioClips::Load("AudioClip/Bg"));
    EXPECT_FALSE(first->isPlaying()) << "the oldest voice made room";
    EXPECT_EQ(AudioSystem::playingVoices(), AudioSystem::kVoices);
    EXPECT_EQ(AudioSystem::totalPlays(), AudioSystem::kVoices + 1);
}

// On SDL's dummy device: the mixer really plays, in real time.
class DeviceAudioTest : public test::AudioTest {
protected:
    // A failed assertion in SetUp is fatal, so googletest does not run the test body without an
    // open device.
    void SetUp() override {
        AudioTest::SetUp();
        ASSERT_TRUE(OpenDummyDevice()) << "SDL's dummy audio device does not open (the log above says why)";
    }
};

TEST_F(DeviceAudioTest, AClipPlaysToItsEndLoopsWhenAskedAndStops) {
    ASSERT_FALSE(AudioSystem::silent());
    AudioSource* once = Source("Dead2");
    once->Play();
    EXPECT_TRUE(once->isPlaying());
    EXPECT_TRUE(WaitUntil([&] { return !once->isPlaying(); })) << "a 0.2 s clip ends";

    AudioSource* music = Source("Fly1");
    music->Play();
    music->SetLoop(true);
    Sleep(0.35);
    EXPECT_TRUE(music->isPlaying()) << "looping past three lengths of the clip";
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(AudioSystem::playingVoices(), 0);
}

TEST_F(DeviceAudioTest, ALoopTurnedOnLateRestartsAtTheEndAndOneTurnedOffEndsThePass) {
    AudioSource* source = Source("Bg");
    source->Play();
    Sleep(0.15);
    source->SetLoop(true);
    // The wait is expected to time out. It ends about 0.75 s after Play(), beyond two full passes,
    // and the check after it confirms that the source is still playing.
    EXPECT_TRUE(WaitUntil([&] { return source->playCount("Bg") == 1 && !source->isPlaying(); }, 0.6) == false)
        << "halfway through a 0.3 s clip, then looping: it does not end";
    EXPECT_TRUE(source->isPlaying());
    source->SetLoop(false);
    EXPECT_TRUE(WaitUntil([&] { return !source->isPlaying(); }));

    source->Play();
    // 0.5 s outlasts the 0.3 s clip, so the loop flag set next meets a source that has already
    // ended.
    Sleep(0.5);
    EXPECT_FALSE(source->isPlaying());
    source->SetLoop(true);
    EXPECT_FALSE(source->isPlaying()) << "a clip that has ended is not started again by looping";
}

TEST_F(DeviceAudioTest, OneShotsPlayBesideTheClipAndAllCount) {
    AudioSource* source = Source("Bg");
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(AudioClips::Load("AudioClip/Dead2"), 0.8f);
    source->PlayOneShot(AudioClips::Load("AudioClip/Bg"), 0.8f);
    EXPECT_EQ(source->oneShotsPlaying(), 2);
    EXPECT_EQ(AudioSystem::playingVoices(), 3);
    source->SetVolume(0.5f);
    EXPECT_TRUE(source->isPlaying());
    // The one-shots end after 0.2 s and 0.3 s while the looping clip goes on; its repeated passes
    // add nothing to the total of 3.
    EXPECT_TRUE(WaitUntil([&] { return source->oneShotsPlaying() == 0; }));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(AudioSystem::totalPlays(), 3);
    AudioSystem::Pause();
    EXPECT_TRUE(source->isPlaying()) << "held, not stopped";
    AudioSystem::Resume();
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(DeviceAudioTest, AFileThatIsNoSoundPlaysNothingButIsCounted) {
    // The file must be written before Source() loads it. Unlike a clip with no file, one that
    // exists but cannot be decoded still counts as a play.
    WriteClip("Broken", "RIFF....WAVEnonsense");
    AudioSource* source = Source("Broken");
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->playCount("Broken"), 1);
}

}  // namespace

// The music is long: it streams (decoded as it plays) rather than being decoded whole when it starts.
// One long clip streams at a time; another plays beside it, decoded; the stream, once free, serves the
// next long clip.
TEST_F(DeviceAudioTest, LongClipsPlayLoopPauseAndStopLikeShortOnesOneStreamedAtATime) {
    // Only the three short clips come from the fixture, so the long ones are written here, before
    // any source loads them.
    WriteClip("Music", test::ToneWav(9.0));
    WriteClip("Music2", test::ToneWav(8.5));
    AudioSource* music = Source("Music");
    music->Play();
    music->SetLoop(true);
    EXPECT_TRUE(music->isPlaying());
    AudioSource* other = Source("Music2");
    other->Play();
    EXPECT_TRUE(other->isPlaying());
    EXPECT_EQ(AudioSystem::playingVoices(), 2);
    music->SetVolume(0.25f);
    AudioSystem::Pause();
    Sleep(0.1);
    EXPECT_TRUE(music->isPlaying()) << "held, not stopped";
    AudioSystem::Resume();
    Sleep(0.1);
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(other->isPlaying());

    // Stopping the first source has freed the stream while the other clip still plays, so this
    // play can take it over.
    AudioSource* again = Source("Music");
    again->Play();
    EXPECT_TRUE(again->isPlaying());
    again->SetLoop(true);
    again->SetLoop(false);
    EXPECT_TRUE(again->isPlaying()) << "turned off, the pass under way plays on";
    other->Stop();
    again->Stop();
    EXPECT_EQ(AudioSystem::playingVoices(), 0);
    // Three calls to Play() give three plays; pausing, resuming and switching the loop add none.
    EXPECT_EQ(AudioSystem::totalPlays(), 3);
}
