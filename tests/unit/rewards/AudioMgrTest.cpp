// The audio manager over small generated clips, on the silent audio system: clips by exact name,
// music that follows the sound switch through its volume only, effects that cut each other off, and
// the "audio" key of the state dump.
#include "audio/AudioFixture.h"
#include "audio/AudioMgr.h"
#include "engine/platform/Automation.h"
#include "foundation/GameSettings.h"
#include "foundation/PrefsSandbox.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Pelto::AudioMgr;

// Each test builds its manager through Manager() and then reads the two sources directly, because
// what the manager did shows only in their state and in the static effect counts. Those counts are
// shared by all managers, so they are cleared on both sides of a test.
class AudioMgrTest : public test::AudioTest {
protected:
    void SetUp() override {
        test::AudioTest::SetUp();
        // Gives the one-shot test a clip of its own. "Dead4" gets none, which makes it the unknown
        // name further down.
        WriteClip("Dead1", test::ToneWav(0.2));
        AudioMgr::ResetEffectPlays();
        Mornel::GameSettings::app.SetEnableSound(true);
    }
    void TearDown() override {
        // Only the dump test registers this section, but the automation object outlives a test, so
        // the section is taken out here for all of them.
        engine::Automation::Get().RemoveSection("audio");
        AudioMgr::ResetEffectPlays();
        test::AudioTest::TearDown();
    }

    // The manager's object as the game scene sets it up: effects source, music source, manager.
    AudioMgr& Manager() {
        // The manager is handed neither source, so keep this order: the tests read effects from
        // the source added first and music from the second.
        engine::SceneObject* o = engine::World::Get().CreateObject("AudioMgr");
        _effects = o->AddComponent<engine::AudioSource>();
        _music = o->AddComponent<engine::AudioSource>();
        return *o->AddComponent<AudioMgr>();
    }
    // Valid only between Manager() and the destruction of its object, since both accessors
    // dereference without a check.
    engine::AudioSource& Effects() const { return *_effects; }
    engine::AudioSource& Music() const { return *_music; }

    // As a member it exists before SetUp runs, so the sound switch set there is already written
    // inside the sandbox.
    test::PrefsSandbox prefs;

private:
    // Not owned: both sources belong to the scene object and go with it. A further call of
    // Manager() points these at the new pair.
    engine::AudioSource* _effects = nullptr;
    engine::AudioSource* _music = nullptr;
};

TEST_F(AudioMgrTest, ClipsAreFoundByTheirExactName) {
    AudioMgr& mgr = Manager();
    struct Case {
        const char* name;
        bool found;
    };
    // The misses differ from a real clip by one thing each: letter case, a missing last character,
    // a trailing blank, or no characters at all.
    const Case cases[] = {{"Fly1", true}, {"Dead2", true}, {"Bg", true}, {"fly1", false},
                          {"Fly", false}, {"Fly1 ", false}, {"", false}, {"Dead", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::AudioClipPtr clip = mgr.GetAudio(c.name);
        EXPECT_EQ(clip != nullptr, c.found);
        if (clip) {
            EXPECT_EQ(clip->name, c.name);
        }
    }
}

TEST_F(AudioMgrTest, TheMusicAlwaysPlaysAndTheSwitchOnlySetsItsVolume) {
    for (bool soundOn : {false, true}) {
        SCOPED_TRACE(soundOn ? "sound on at start" : "sound off at start");
        // Set before the manager exists, so the starting volume has to come from the stored switch
        // and not from a toggle.
        Mornel::GameSettings::app.SetEnableSound(soundOn);
        AudioMgr& mgr = Manager();
        mgr.PlayBgMusic();
        ASSERT_NE(Music().clip(), nullptr);
        EXPECT_EQ(Music().clip()->name, "Bg");
        // Holds for sound off as well: a muted track runs on at volume 0 instead of being stopped.
        EXPECT_TRUE(Music().isPlaying());
        EXPECT_TRUE(Music().loop());
        EXPECT_EQ(Music().volume(), soundOn ? 1.0f : 0.0f);
        EXPECT_EQ(Effects().totalPlays(), 0) << "the music has its own source";

        // The title's switch, both ways: the track goes on, it does not start over.
        Frames(5);
        // The argument is the wanted state, not a request to flip. Starting with sound off, true
        // gives volume 1 and the following false gives 0 again.
        mgr.ToggleBgMusic(!soundOn);
        EXPECT_EQ(Music().volume(), soundOn ? 0.0f : 1.0f);
        mgr.ToggleBgMusic(soundOn);
        EXPECT_EQ(Music().volume(), soundOn ? 1.0f : 0.0f);
        EXPECT_TRUE(Music().isPlaying());
        // Still one play after two toggles, which is how a restart would be noticed: stopping and
        // playing again would make it 2.
        EXPECT_EQ(Music().playCount("Bg"), 1);

        // A new scene's start plays it again from the beginning.
        mgr.PlayBgMusic();
        EXPECT_EQ(Music().playCount("Bg"), 2);
        // The frame lets the removal complete before the next pass builds its own manager. That
        // pass has a new music source, so its play count starts from zero again.
        engine::World::Get().Destroy(&mgr.sceneObject());
        Frames(1);
    }
}

TEST_F(AudioMgrTest, ANewEffectCutsOffTheOneStillPlaying) {
    AudioMgr& mgr = Manager();
    // No frame runs between the two calls, so the first clip cannot have ended by itself when the
    // second one starts.
    mgr.PlayMusic("Fly1");
    mgr.PlayMusic("Dead2");
    ASSERT_NE(Effects().clip(), nullptr);
    EXPECT_EQ(Effects().clip()->name, "Dead2");
    EXPECT_TRUE(Effects().isPlaying());
    EXPECT_EQ(engine::AudioSystem::playingVoices(), 1);
    // The effect that was cut off keeps its count: a play is counted when it starts, not when it
    // ends.
    EXPECT_EQ(AudioMgr::effectPlays(), (std::map<std::string, int, std::less<>>{{"Dead2", 1}, {"Fly1", 1}}));
}

TEST_F(AudioMgrTest, AOneShotPlaysOnTopAndCountsAsAnEffect) {
    AudioMgr& mgr = Manager();
    mgr.PlayMusic("Fly1");
    mgr.PlayOneShot("Dead1");
    ASSERT_NE(Effects().clip(), nullptr);
    EXPECT_EQ(Effects().clip()->name, "Dead1") << "the one-shot's clip becomes the source's clip";
    EXPECT_EQ(Effects().oneShotsPlaying(), 1);
    EXPECT_EQ(AudioMgr::effectPlays().at("Dead1"), 1);
}

TEST_F(AudioMgrTest, AnUnknownNameOrASwitchedOffSourcePlaysAndCountsNothing) {
    // The file goes first and the loaded clips after it. Without the clearing, a "Bg" loaded
    // earlier could still be served from memory.
    std::filesystem::remove(_assets / "AudioClip" / "Bg.wav");
    engine::AudioClips::Clear();
    AudioMgr& mgr = Manager();
    mgr.PlayBgMusic();
    EXPECT_FALSE(Music().isPlaying()) << "no \"Bg\": the music stays silent";
    mgr.PlayMusic("Dead4");
    mgr.PlayOneShot("Dead4");
    EXPECT_FALSE(Effects().isPlaying());
    EXPECT_EQ(Effects().oneShotsPlaying(), 0);

    // Switching the sound off disables the effects source itself, so even a clip that exists is
    // neither played nor counted.
    mgr.SwitchSound(false);
    EXPECT_FALSE(Effects().enabled());
    mgr.PlayMusic("Fly1");
    EXPECT_FALSE(Effects().isPlaying());
    // Covers the calls with the unknown name and the one made while switched off, as nothing has
    // reset the counts in between.
    EXPECT_TRUE(AudioMgr::effectPlays().empty());

    mgr.SwitchSound(true);
    mgr.PlayMusic("Fly1");
    EXPECT_TRUE(Effects().isPlaying());
    // Exactly 1: the call made while the source was off was dropped, not kept for later.
    EXPECT_EQ(AudioMgr::effectPlays().at("Fly1"), 1);
}

TEST_F(AudioMgrTest, TheDumpGivesTheMusicVolumeAndTheEffectsPlayedSoFar) {
    // Registered before there is a manager, so the section has to look up the live one at each
    // dump.
    AudioMgr::RegisterDump();
    Mornel::GameSettings::app.SetEnableSound(false);
    AudioMgr& mgr = Manager();
    mgr.PlayBgMusic();
    mgr.PlayMusic("Fly1");
    mgr.PlayMusic("Fly1");
    mgr.PlayMusic("Dead2");
    // Volume 0 comes from the switch turned off above, while effects are still counted. Key order
    // is irrelevant, because JSON objects compare by content.
    const nlohmann::json expected = {{"musicVolume", 0.0}, {"effects", {{"Fly1", 2}, {"Dead2", 1}}}};
    EXPECT_EQ(engine::Automation::Get().Dump()["audio"], expected);

    // The counts outlive the manager; the volume is the live manager's.
    engine::World::Get().Destroy(&mgr.sceneObject());
    Frames(1);
    const nlohmann::json without = engine::Automation::Get().Dump()["audio"];
    // Null, not 0, so a reader can tell a muted manager from none. The object is const, so both
    // keys must be present for this access to be valid.
    EXPECT_TRUE(without["musicVolume"].is_null());
    EXPECT_EQ(without["effects"], expected["effects"]);
}

}  // namespace
