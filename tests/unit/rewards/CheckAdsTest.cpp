// The reward dispatcher in a small run scene with the ads manager on the ad stand-ins: every kind is
// granted at the request, once; the ads' events grant nothing more; a reloaded scene leaves one
// dispatcher subscribed.
#include "RewardsFixture.h"
#include "rewards/CheckAds.h"
#include "run/RunFixture.h"
#include "ui/DoubleTimesPanel.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using engine::Ads;
using engine::AdsSettings;
using Mornel::AdsMgr;
using Pelto::CheckAds;
using Pelto::PlayerData;

// A run scene extended with a shop, the ads manager and the dispatcher. Begin() builds all of it
// and may be called repeatedly in one test, which is how a case gets its own ad settings after
// SetUp has used the defaults. Tests then either press the real button or call StartAds(kind,
// skin) directly, and compare the game manager, the record and the saved file.
class CheckAdsTest : public test::RunTest {
protected:
    void SetUp() override { Begin(AdsSettings{}); }
    void TearDown() override {
        test::RunTest::TearDown();
        Ads::Reset();
        engine::Input::Reset();
    }

    // A fresh run scene with the stand-ins under `settings`, a shop panel (shown), the ads manager
    // and the dispatcher, started.
    void Begin(const AdsSettings& settings) {
        // Flushed as well as deleted, because the tests also read the file on disk and must not
        // find the progress of an earlier case there.
        test::PrefsSandbox::Store().DeleteAll();
        test::PrefsSandbox::Store().Flush();
        test::RunTest::SetUp();
        Ads::Reset();
        engine::Input::Reset();
        // Must precede Load: FillAdIds copies the identifiers from the installed settings while
        // the scene is being built.
        Ads::Install(settings);
        Load([this](engine::Scene& scene) {
            shopPanel = scene.CreateObject("shopPanel", engine::World::Get().Find("UICanvas"));
            // The canvas field is set by hand to the panel created here, so that the tests can
            // watch this very object being closed.
            engine::World::Get().Find("UICanvas")->GetComponent<Pelto::UICanvas>()->m_shopPanel = shopPanel;
            test::FillAdIds(*scene.CreateObject("AdsMgr")->AddComponent<AdsMgr>());
            scene.CreateObject("CheckAds")->AddComponent<CheckAds>();
            doublePanel->AddComponent<Pelto::DoubleTimesPanel>();
        });
        Frame(1);  // starts: the dispatcher subscribes
        // Shown only after the first frame, because the game manager's first state notification
        // hides the panels.
        shopPanel->SetActive(true);
    }

    // Dereferences the static instance, so it needs a started scene. Tests that reload check the
    // instance for null first.
    static CheckAds& Dispatcher() { return *CheckAds::mInstance.Get(); }
    // The double-gold button of the finish offer: both rewarded videos asked for, then the doubling
    // requested, and the offer hides.
    void PressDouble() {
        doublePanel->SetActive(true);
        doublePanel->GetComponent<Pelto::DoubleTimesPanel>()->OnDoubleClick();
        EXPECT_FALSE(doublePanel->activeSelf());
    }
    // Compares whole entries: "OnAdsFinished" does not count an entry that carries further text
    // after the name.
    static int Raised(const std::string& entry) {
        int n = 0;
        for (const auto& e : Ads::events()) n += e == entry ? 1 : 0;
        return n;
    }

    // The input frame is closed after the world's frame, so the world has seen a pushed pointer
    // event before the input moves on.
    static void Frame(int n) {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(test::kFrame);
            engine::Input::EndFrame();
        }
    }
    // Adds a half before truncating, so a product that falls just short of a whole number is not
    // cut by a frame: 1.1 s gives 66.5 and so 66 frames.
    static void Wait(float seconds) { Frame(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Press and release get a frame each, both at the centre of the close control, to make a
    // complete tap. It is also sent when no ad is up, where it must do no harm.
    static void TapAdClose() {
        const engine::RectF r = engine::AdOverlay::CloseControl();
        const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        engine::Input::PushPointer({engine::PointerEvent::Kind::Down, at, 1});
        Frame(1);
        engine::Input::PushPointer({engine::PointerEvent::Kind::Up, at, 1});
        Frame(1);
    }

    // Not owned, and replaced by each Begin(). After a reload it no longer belongs to the current
    // scene.
    engine::SceneObject* shopPanel = nullptr;
    // Captures from the construction of the fixture on, so it holds the lines of every Begin() in
    // a test.
    engine::ScopedLogCapture logs;
};

TEST_F(CheckAdsTest, DoubleGoldIsGrantedOnceAtThePressWhateverTheVideosDo) {
    struct Case {
        const char* name;
        AdsSettings settings;
        int shown;
        int finished;  // finish events raised after the press
    };
    AdsSettings nothing;
    nothing.fill = 0;
    AdsSettings networkOnly;
    // A load time of 1000 s keeps one provider from being ready in the 1.1 s waited below, which
    // leaves the other one as the only source of a video.
    networkOnly.serviceLoadSeconds = 1000;
    AdsSettings serviceOnly;
    serviceOnly.loadSeconds = 1000;
    const Case cases[] = {
        {"nothing ready: nothing shown, nothing raised", nothing, 0, 0},
        {"the network's video: rewarded and closed, two finishes", networkOnly, 1, 2},
        {"the service's video: one finish", serviceOnly, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin(c.settings);
        Wait(1.1f);
        // Loading has already raised events by now, so the press is judged by the growth of the
        // list and not by its being empty.
        const size_t raisedBefore = Ads::events().size();
        PressDouble();
        // No frame has run since the press, so the grant cannot have waited for a video.
        EXPECT_TRUE(Mgr().isDouble);
        EXPECT_TRUE(Mgr().IsInvoking("OnCollect")) << "the collection starts at the press";
        EXPECT_FALSE(Dispatcher().IsStartAds);
        // The request's details stay readable after the grant, although the pending flag is
        // already down. The -1 stands for no skin.
        EXPECT_EQ(Dispatcher().mReturnInfo.Type, 4);
        EXPECT_EQ(Dispatcher().mReturnInfo.EggID, -1);

        // Forget the grant; whatever the ads report now must not grant it again.
        Mgr().isDouble = false;
        Mgr().CancelInvoke("OnCollect");
        // Runs past the end of the video before the tap, so that the finish and the closing both
        // happen.
        Wait(Ads::settings().videoSeconds + 0.2f);
        TapAdClose();
        Frame(2);
        EXPECT_EQ(Ads::shownCount(), c.shown);
        EXPECT_EQ(Raised("OnAdsFinished"), c.finished);
        // The full event count can be compared only here, since a video that is shown adds events
        // of its own.
        if (c.shown == 0) {
            EXPECT_EQ(Ads::events().size(), raisedBefore) << "nothing raised by the press";
        }
        EXPECT_FALSE(Mgr().isDouble);
        EXPECT_FALSE(Mgr().IsInvoking("OnCollect"));
    }
}

TEST_F(CheckAdsTest, ASkinUnlockMakesItCurrentAddsItOnceSavesAndClosesTheShop) {
    struct Case {
        const char* name;
        std::vector<std::string> unlockedBefore;
        int skin;
        const char* unlockedAfter;
    };
    // The list is stored as text with a comma after each entry, the last included: "2" and then 5
    // give "2,5,". The second case would end in a repeated 5 if the unlock did not look first.
    const Case cases[] = {
        {"a new skin joins the list", {"2"}, 5, "2,5,"},
        {"a skin already in the list is not added again", {"2", "5"}, 5, "2,5,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin(AdsSettings{});
        PlayerData& record = PlayerData::Instance();
        for (const std::string& id : c.unlockedBefore) record.AddUnlockBirdIndex(id);
        // No video is involved: the dispatcher alone does the whole unlock within this call, and
        // the checks run before any frame.
        Dispatcher().StartAds(3, c.skin);
        EXPECT_EQ(record.curUseBird, c.skin);
        EXPECT_EQ(record.unlockBirdIndex(), c.unlockedAfter);
        EXPECT_FALSE(shopPanel->activeSelf());
        // Read back from disk, since the live record would show the new values even if nothing had
        // been saved.
        const auto disk = prefs.OnDisk();
        EXPECT_EQ(disk->GetInt("$curUseBird"), c.skin) << "saved";
        EXPECT_EQ(disk->GetString("$unlockBirdIndex"), c.unlockedAfter);
    }
}

TEST_F(CheckAdsTest, ARestartReloadsAtOnceAndChangesNoProgress) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        Begin(AdsSettings{});
        PlayerData& record = PlayerData::Instance();
        // Changed in memory only. The snapshot below is taken without saving them, so any save by
        // the restart would put 3 and 4 on disk and break the comparison.
        record.curLevel = 3;
        record.curGold = 4;
        const nlohmann::json stored = prefs.OnDisk()->Snapshot();
        // The reference does not keep the manager alive. It turns false once the object is
        // destroyed, which is the sign of a reload here and in the tests below.
        const engine::Ref<Pelto::GameMgr> before(&Mgr());
        Dispatcher().StartAds(kind, -1);
        EXPECT_EQ(record.curLevel, 3);
        EXPECT_EQ(record.curGold, 4);
        EXPECT_EQ(prefs.OnDisk()->Snapshot(), stored) << "nothing saved";
        Frame(1);
        EXPECT_FALSE(before) << "the scene was reloaded at the end of the frame";
        ASSERT_NE(CheckAds::mInstance.Get(), nullptr) << "the new scene's dispatcher";
    }
}

TEST_F(CheckAdsTest, AKindOutsideOneToFourClearsThePendingFlagAndGrantsNothing) {
    // The nearest values on either side of the valid kinds.
    for (int kind : {0, 5}) {
        SCOPED_TRACE(kind);
        Begin(AdsSettings{});
        const engine::Ref<Pelto::GameMgr> before(&Mgr());
        // Passes a real skin number, so that a stray unlock would be visible as skin 2 in use.
        Dispatcher().StartAds(kind, 2);
        EXPECT_FALSE(Dispatcher().IsStartAds);
        EXPECT_EQ(Dispatcher().mReturnInfo.Type, kind);
        Frame(1);
        EXPECT_TRUE(before) << "no reload";
        EXPECT_FALSE(Mgr().isDouble);
        EXPECT_TRUE(shopPanel->activeSelf());
        EXPECT_NE(PlayerData::Instance().curUseBird, 2);
    }
}

TEST_F(CheckAdsTest, AnAdErrorWithNothingPendingOnlyWarns) {
    AdsSettings nothing;
    nothing.fill = 0;
    Begin(nothing);
    const engine::Ref<Pelto::GameMgr> before(&Mgr());
    // A failed load reports only after its load time, so the wait goes slightly beyond it. Nothing
    // has been requested from the dispatcher at this point.
    Wait(Ads::settings().loadSeconds + 0.1f);
    int warnings = 0;
    for (const auto& line : logs.Lines()) {
        if (line.text == "Ads_Err:No fill") warnings += line.level == engine::LogLevel::Warning ? 1 : 0;
    }
    EXPECT_EQ(warnings, 2) << "one for each failed load";
    EXPECT_TRUE(before);
    EXPECT_FALSE(Mgr().isDouble);
}

TEST_F(CheckAdsTest, AReloadedSceneLeavesExactlyOneDispatcherSubscribed) {
    // The events are static and outlive a scene, so a dispatcher that did not unsubscribe would
    // leave a second handler behind after the reload.
    EXPECT_EQ(AdsMgr::OnAdsError.Count(), 1);
    EXPECT_EQ(AdsMgr::OnAdsFinished.Count(), 1);
    const engine::Ref<CheckAds> first(&Dispatcher());
    Dispatcher().StartAds(1, -1);
    // The first frame carries out the reload, and the second gives the new dispatcher its start,
    // where it subscribes.
    Frame(2);
    EXPECT_FALSE(first);
    ASSERT_NE(CheckAds::mInstance.Get(), nullptr);
    EXPECT_EQ(AdsMgr::OnAdsError.Count(), 1);
    EXPECT_EQ(AdsMgr::OnAdsFinished.Count(), 1);

    // Emptying the world destroys the last dispatcher with no successor, so the counts must drop
    // to zero and not just stay at one.
    engine::World::Get().Reset();
    EXPECT_EQ(AdsMgr::OnAdsError.Count(), 0);
    EXPECT_EQ(AdsMgr::OnAdsFinished.Count(), 0);
}

}  // namespace
