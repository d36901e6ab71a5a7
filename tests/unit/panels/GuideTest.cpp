// The first-run guide over the title, its two picture sequences and the first-run flag.
#include "PanelsFixture.h"

#include "engine/ui/Image.h"
#include "ui/NewPlayerPanel.h"

#include <memory>
#include <vector>

namespace {

using test::PanelsTest;

// The number ends up in the resource path, which lets Shown tell which picture of a sequence is on
// screen.
engine::SpritePtr FakePicture(int n) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->resourcePath = "picture" + std::to_string(n);
    return sprite;
}

// Reads the guide's state from three places: the panel component, the picture it currently shows
// and the flag as written to disk.
class GuideTest : public PanelsTest {
protected:
    Pelto::NewPlayerPanel& Guide() { return *Get<Pelto::NewPlayerPanel>("UICanvas/newPlayerPanel"); }
    std::string Shown() {
        const auto& sprite = Guide().bg->sprite();
        return sprite ? sprite->resourcePath : "<none>";
    }
    // The default of -1 keeps a flag that was never written from counting as saved.
    bool SavedAsNewer() { return prefs.OnDisk()->GetInt("$isNewer", -1) == 1; }
};

TEST_F(GuideTest, AFirstTimePlayerSeesTheTitleWithTheGuideOverIt) {
    Load();
    EXPECT_TRUE(Visible("startPanel"));
    EXPECT_TRUE(Visible("newPlayerPanel"));
    // The higher sibling index is what places the guide over the title.
    EXPECT_GT(Find("UICanvas/newPlayerPanel")->GetSiblingIndex(), Find("UICanvas/startPanel")->GetSiblingIndex());
    // The guide leaves the title's controls free.
    for (const char* control : {"startClick", "shopButton", "quitButton", "soundToggle", "shakeToggle"}) {
        // The hit test at each control's centre must name that control, so a guide element
        // covering it would fail here.
        EXPECT_EQ(engine::EventSystem::Get().HitTest(Where(control).centre), control);
    }
    EXPECT_TRUE(Visible("clickPlay"));
    EXPECT_FALSE(Visible("NextBtn"));
    EXPECT_EQ(Dump()["panels"]["newPlayerPanel"], true);
}

TEST_F(GuideTest, ClosingTheGuideLeavesTheTitleAndClearsTheFlagForGood) {
    Load();
    Tap("clickPlay");
    EXPECT_FALSE(Visible("newPlayerPanel"));
    EXPECT_TRUE(Visible("startPanel"));
    // Closing the guide hides the panel but does not move the game to another state.
    EXPECT_EQ(Pelto::GameMgr::Instance()->state(), Pelto::GameMgr::EState::NewerGuide);
    EXPECT_FALSE(Record().IsNewer());
    EXPECT_FALSE(SavedAsNewer());

    // The next start-up shows the title alone.
    Load();
    EXPECT_TRUE(Visible("startPanel"));
    EXPECT_FALSE(Visible("newPlayerPanel"));
}

TEST_F(GuideTest, StartingARunWithTheGuideOpenPutsItAwayUntilTheNextStartUp) {
    Load();
    // Taps the title's own start control while the guide is still showing.
    Tap("startClick");
    Frame();
    EXPECT_EQ(Pelto::GameMgr::Instance()->state(), Pelto::GameMgr::EState::Start);
    EXPECT_FALSE(Visible("newPlayerPanel"));
    // Neither closed nor finished: the flag stays, and the guide comes back with the next start-up.
    EXPECT_TRUE(Record().IsNewer());
    Load();
    EXPECT_TRUE(Visible("newPlayerPanel"));
}

TEST_F(GuideTest, AReturningPlayerSeesTheTitleAlone) {
    Record().SetIsNewer(false);
    // Saved before Load, because start-up is where the guide is shown or left out.
    Record().Save();
    Load();
    EXPECT_TRUE(Visible("startPanel"));
    EXPECT_FALSE(Visible("newPlayerPanel"));
}

TEST_F(GuideTest, TheSecondSequencePlaysItsPicturesThenHoldsTheLastAndClearsTheFlagAtEachTick) {
    Load();
    std::vector<engine::SpritePtr> pictures;
    for (int i = 0; i < 5; ++i) pictures.push_back(FakePicture(i));
    // The test supplies its own five pictures, so the tick on which the sequence ends is known.
    Guide().mImgList2 = pictures;

    Guide().NextList();
    Frame();  // the first tick comes with no delay
    EXPECT_EQ(Shown(), "picture0");
    EXPECT_TRUE(Visible("clickPlay"));
    EXPECT_FALSE(Visible("NextBtn"));
    // Ticks are 12 frames apart. Moving on by 6 puts every later check midway between two ticks,
    // where a frame of drift does no harm.
    Frames(6);  // halfway to the next tick from here on
    for (int tick = 2; tick <= 4; ++tick) {
        Frames(12);
        // The first tick showed picture0, so tick n shows picture n - 1, and the flag must survive
        // until the last picture is reached.
        EXPECT_EQ(Shown(), "picture" + std::to_string(tick - 1)) << "tick " << tick;
        EXPECT_TRUE(Record().IsNewer()) << "tick " << tick;
    }
    Frames(12);  // the fifth tick
    EXPECT_EQ(Shown(), "picture4");
    EXPECT_FALSE(Record().IsNewer());
    EXPECT_FALSE(SavedAsNewer());
    EXPECT_TRUE(Visible("clickPlay"));

    // Every later tick repeats the end: the last picture, the flag cleared and saved.
    Record().SetIsNewer(true);
    // One more tick. The flag was set back to true just above, so finding it false shows that this
    // tick cleared it again.
    Frames(12);
    EXPECT_EQ(Shown(), "picture4");
    EXPECT_FALSE(Record().IsNewer());
}

TEST_F(GuideTest, NextAgainRestartsTheSecondSequenceAndHidingTheGuideStopsTheTicks) {
    Load();
    Guide().mImgList2 = {FakePicture(0), FakePicture(1), FakePicture(2)};
    Guide().NextList();
    // One frame for the immediate tick, 6 to get midway, then 12 to cross the second tick, which
    // shows picture1.
    Frames(1 + 6 + 12);
    EXPECT_EQ(Shown(), "picture1");
    Guide().NextList();
    Frame();
    EXPECT_EQ(Shown(), "picture0");
    // curIndex already points to the picture after the one on screen.
    EXPECT_EQ(Guide().curIndex, 1);

    Tap("clickPlay");
    // Without this the repeating call would go on changing pictures, and clearing the flag, behind
    // a closed panel.
    EXPECT_FALSE(Guide().IsInvoking("ChangeImg"));
}

TEST_F(GuideTest, TheFirstSequenceHidesPlayAndOffersNextAtItsEnd) {
    Load();
    Guide().mImgList1 = {FakePicture(0), FakePicture(1)};
    // Each direct call does the work of one tick, so the first sequence can be stepped without
    // running frames.
    Guide().ChangeImg();
    EXPECT_EQ(Shown(), "picture0");
    EXPECT_FALSE(Visible("clickPlay"));
    EXPECT_FALSE(Visible("NextBtn"));
    Guide().ChangeImg();
    EXPECT_EQ(Shown(), "picture1");
    EXPECT_TRUE(Visible("NextBtn"));
    // Reaching the end of the first sequence leaves the flag alone; it is the end of the second
    // that clears it.
    EXPECT_TRUE(Record().IsNewer());

    Tap("NextBtn");
    // Next switches the guide to the second sequence, which brings play back and hides Next.
    EXPECT_EQ(Guide().curList, 2);
    EXPECT_FALSE(Visible("NextBtn"));
    EXPECT_TRUE(Visible("clickPlay"));
}

TEST_F(GuideTest, AnEmptySequenceEndsAtOnceWithoutAPicture) {
    Load();
    Guide().mImgList2.clear();
    const std::string before = Shown();
    Guide().NextList();
    Frame();
    // With no picture to show, the background keeps the one it had, yet the first tick already
    // counts as the end and clears the flag.
    EXPECT_EQ(Shown(), before);
    EXPECT_FALSE(Record().IsNewer());
}

}  // namespace
