// The ads manager on the ad stand-ins: start-up loads, the double-gold button's pair of requests,
// the network's double finish and reloads, the service's results, the other shows, the configured
// triggers, and which handlers stay on the rewarded video when the manager goes.
#include "RewardsFixture.h"

#include <string>
#include <vector>

namespace {

using engine::Ads;
using engine::AdService;
using engine::AdsSettings;
using engine::LogLevel;
using Mornel::AdsMgr;

// Whether the log has a line that is exactly `text`.
bool HasLine(const engine::ScopedLogCapture& capture, const std::string& text) {
    // The whole text has to match, so a stray space counts as a difference. The load-failure test
    // needs this, as its two messages differ in just such a space.
    for (const auto& line : capture.Lines()) {
        if (line.text == text) return true;
    }
    return false;
}

using AdsMgrStartTest = test::AdsMgrTest;

TEST_F(AdsMgrStartTest, StartsBothServicesAndReportsTheNetworksUnitsOnceLoaded) {
    ASSERT_NE(AdsMgr::instance.Get(), nullptr);
    EXPECT_TRUE(Mgr().enableServiceAds);
    EXPECT_TRUE(Mgr().enableNetworkAds);
    EXPECT_TRUE(AdService::isInitialized());
    EXPECT_TRUE(AdService::testMode()) << "the manager always starts the service in test mode";
    EXPECT_TRUE(engine::AdNetwork::isInitialized());
    // The manager holds a pointer to the one shared rewarded video and does not own a copy, which
    // is why its handlers must be taken off when it goes.
    EXPECT_EQ(Mgr().rewardBasedVideoAd, &Video());
    EXPECT_TRUE(Mgr().requestNetwork.valid());
    // This is the value before any request. The double button's requests replace it with the
    // placement from the settings, as the next show test checks.
    EXPECT_EQ(Mgr().rewardedVideoZone, "rewardedVideoZone") << "no readiness test yet";
    EXPECT_TRUE(events.raised.empty()) << "loads answer later, from the frame hook";

    // Both loads were requested at start-up and take equally long, so one wait answers both. The
    // list below also fixes their order: the interstitial first, then the video.
    Seconds(Ads::settings().loadSeconds);
    EXPECT_TRUE(Mgr().interstitial->IsLoaded());
    EXPECT_TRUE(Video().IsLoaded());
    const std::vector<std::string> loaded{"OnAdsLoaded:PlacementInterst", "OnAdsLoaded:PlacementVideo"};
    EXPECT_EQ(events.raised, loaded);
    EXPECT_EQ(Ads::events(), loaded) << "every raise is noted for the state dump";
    EXPECT_TRUE(HasLine(logCapture, "处理插页式广告已加载事件"));
    EXPECT_TRUE(HasLine(logCapture, "激励式广告已加载"));
}

TEST_F(AdsMgrStartTest, LoadFailuresAreLoggedAndRaisedWithTheNetworksMessageAndNotRetried) {
    struct Case {
        const char* name;
        float fill;
        bool fail;
        const char* message;
    };
    // The two ways to fail are kept apart: in the first the request gets no ad because nothing
    // fills it, in the second ads would be there but loading itself breaks.
    const Case cases[] = {
        {"no fill", 0, false, engine::AdNetwork::kNoFill},
        {"loads fail", 1, true, engine::AdNetwork::kInternalError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsSettings settings;
        settings.fill = c.fill;
        settings.fail = c.fail;
        StartWith(settings);
        // The long wait is what shows that nothing is retried: one error each from the
        // interstitial and the video makes two, and a retry failing within the 30 seconds would
        // add a third.
        Seconds(30);
        const std::string message = c.message;
        EXPECT_EQ(events.raised, (std::vector<std::string>{"OnAdsError:" + message, "OnAdsError:" + message}));
        // The interstitial's text has a space after the colon, the rewarded video's none.
        EXPECT_TRUE(HasLine(logCapture, "插页式广告加载失败: " + message));
        // Both raised events carry the same text, so these log lines are what tells that each unit
        // failed once.
        EXPECT_TRUE(HasLine(logCapture, "激励式广告加载失败:" + message));
        EXPECT_FALSE(Video().IsLoaded());
    }
}

// ---- the double-gold button: one video, the service's if ready, else the network's

TEST_F(AdsMgrStartTest, TheDoubleButtonShowsOneVideoTheServicesOrElseTheNetworks) {
    struct Case {
        const char* name;
        AdsSettings settings;
        int shown;
        bool service;  // the service's card is up
        bool network;  // the network's card is up
    };
    AdsSettings nothing;
    nothing.fill = 0;
    AdsSettings serviceOnly;
    // A network load of 1000 seconds cannot answer within the test, which leaves the service as
    // the sole source of a video.
    serviceOnly.loadSeconds = 1000;
    const Case cases[] = {
        {"neither ready: nothing", nothing, 0, false, false},
        {"only the network's video loaded: the network's", ServiceNeverReady(), 1, false, true},
        {"only the service ready: the service's", serviceOnly, 1, true, false},
        // One video, never the network's over the service's.
        {"both ready: the service's only", AdsSettings{}, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(c.settings);
        // A service load time above 100 seconds marks the case where the service never gets ready,
        // so the wait is for the network instead. The last case needs the default network load to
        // take no longer than the service's, or it would not really have both ready.
        Seconds(c.settings.serviceLoadSeconds > 100 ? c.settings.loadSeconds : c.settings.serviceLoadSeconds);
        // The load events of the wait are dropped, so the comparison below sees just what the show
        // itself raised.
        events.raised.clear();
        DoubleButtonRequests();
        EXPECT_EQ(Mgr().rewardedVideoZone, Ads::settings().serviceRewardedPlacement);
        Frames(2);
        EXPECT_EQ(Ads::shownCount(), c.shown);
        EXPECT_EQ(AdService::isShowing(), c.service);
        EXPECT_EQ(Video().isShowing(), c.network);
        // Only the network's rewarded video reports that it started.
        EXPECT_EQ(events.raised, c.network ? std::vector<std::string>{"OnAdsStarted"} : std::vector<std::string>{});
    }
}

// A watched video raises OnAdsFinished once with the reward and once more with the close, and each
// of the two asks for a new load. A video closed early has no reward, so one finish and one reload
// remain.
TEST_F(AdsMgrStartTest, TheNetworksVideoFinishesTwiceWhenWatchedAndOnceWhenClosedEarlyReloadingEachTime) {
    struct Case {
        const char* name;
        bool watch;
        int finished;
        int reloads;
    };
    const Case cases[] = {
        {"watched to the end, then closed", true, 2, 2},
        {"closed before the end", false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(ServiceNeverReady());
        Seconds(Ads::settings().loadSeconds);
        ASSERT_TRUE(Video().IsLoaded());
        events.raised.clear();
        // Taken after the first load is done, so the difference later counts reloads alone: 2 when
        // watched, 1 when closed early.
        const int requestBefore = Mgr().requestNetwork.serial;
        DoubleButtonRequests();
        Frames(2);
        // The extra 0.2 seconds carry the video safely past its end. Without this wait the close
        // comes two frames after the start, long before the reward is due.
        if (c.watch) Seconds(Ads::settings().videoSeconds + 0.2f);
        TapClose();
        Frames(2);
        EXPECT_EQ(events.Count("OnAdsFinished"), c.finished);
        EXPECT_EQ(events.Count("OnAdsStarted"), 1);
        EXPECT_EQ(Mgr().requestNetwork.serial, requestBefore + c.reloads) << "a new request for every reload";
        EXPECT_TRUE(HasLine(logCapture, "激励式广告已被打开"));
        EXPECT_TRUE(HasLine(logCapture, "激励式广告已被关闭"));
        // The unwatched case runs second and expects the line to be absent, so each StartWith has
        // to begin with a log free of the previous case's lines.
        EXPECT_EQ(HasLine(logCapture, "激励式广告已经奖励了玩家1 coins"), c.watch);
        // The reload only starts at the finish, so it needs a full load time of its own before the
        // video is ready again.
        Seconds(Ads::settings().loadSeconds);
        EXPECT_TRUE(Video().IsLoaded()) << "loaded again for the next offer";
    }
}

TEST_F(AdsMgrStartTest, LeavingTheAppFromTheVideoReloadsAndRaisesNothing) {
    StartWith(ServiceNeverReady());
    Seconds(Ads::settings().loadSeconds);
    DoubleButtonRequests();
    Frames(2);
    // Clearing after the two frames removes OnAdsStarted, so the empty list below speaks for the
    // tap alone.
    events.raised.clear();
    const int requestBefore = Mgr().requestNetwork.serial;
    // The effects are checked with no frame in between, so the handler has to run within the tap
    // itself.
    TapLearnMore();
    EXPECT_TRUE(HasLine(logCapture, "因点击广告而暂离APP"));
    EXPECT_EQ(Mgr().requestNetwork.serial, requestBefore + 1);
    EXPECT_TRUE(events.raised.empty());
    EXPECT_TRUE(Video().isShowing()) << "the card stays up";
}

// ---- the service's results

TEST_F(AdsMgrStartTest, AServiceVideoFinishedRaisesFinishSkippedNothingAndFailedAnError) {
    struct Case {
        const char* name;
        bool throughTheCard;
        bool watch;
        engine::ShowResult result;
        const char* line;
        std::vector<std::string> raised;
    };
    const Case cases[] = {
        {"watched, then closed", true, true, engine::ShowResult::Finished, "the ad was successfully shown",
         {"OnAdsFinished"}},
        {"closed before the end", true, false, engine::ShowResult::Skipped, "the ad was skipped before reaching the end",
         {}},
        {"a failed show", false, false, engine::ShowResult::Failed, "the ad failed to be shown", {"OnAdsError:Ads Fail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsSettings serviceOnly;
        // With the network's loads out of reach, nothing is raised before the show. That is why
        // the events need no clearing here and can be compared in full.
        serviceOnly.loadSeconds = 1000;
        StartWith(serviceOnly);
        Seconds(serviceOnly.serviceLoadSeconds);
        if (c.throughTheCard) {
            DoubleButtonRequests();
            // The card must be up right after the requests, before a frame is stepped; otherwise
            // the tap on close further down would have nothing to act on.
            ASSERT_TRUE(AdService::isShowing());
            Frames(2);
            if (c.watch) Seconds(serviceOnly.videoSeconds + 0.2f);
            TapClose();
            Frames(2);
            EXPECT_FALSE(AdService::isShowing());
        } else {
            // A show that failed puts up no card to tap, so its result is handed straight to the
            // manager's handler.
            Mgr().HandleShowServiceResult(c.result);
        }
        EXPECT_TRUE(HasLine(logCapture, c.line));
        // A finished service video gives a single OnAdsFinished, unlike the two of a watched
        // network video.
        EXPECT_EQ(events.raised, c.raised);
    }
}

// ---- the other shows

TEST_F(AdsMgrStartTest, AShownInterstitialIsReplacedByANewOneThatLoadsWithoutHandlers) {
    Seconds(Ads::settings().loadSeconds);
    events.raised.clear();
    // Kept for comparing addresses only. The manager replaces its interstitial during the show, so
    // this pointer must not be followed afterwards.
    const engine::InterstitialAd* shown = Mgr().interstitial.get();
    const int requestBefore = Mgr().requestNetwork.serial;
    Mgr().ShowInterstAds(true);
    EXPECT_EQ(Ads::shownCount(), 1);
    EXPECT_TRUE(Ads::showing());
    ASSERT_NE(Mgr().interstitial.get(), nullptr);
    EXPECT_NE(Mgr().interstitial.get(), shown);
    // One new request belongs to the replacement, which starts to load at once and not at the next
    // show.
    EXPECT_EQ(Mgr().requestNetwork.serial, requestBefore + 1);

    Mgr().ShowInterstAds(false);
    EXPECT_EQ(Ads::shownCount(), 1) << "the new one is still loading: nothing to show";

    Seconds(Ads::settings().loadSeconds);
    EXPECT_TRUE(Mgr().interstitial->IsLoaded());
    // The first interstitial raised OnAdsLoaded when it was ready. The replacement loads just as
    // well, but an event listener never hears of it.
    EXPECT_TRUE(events.raised.empty()) << "the new interstitial has no handlers";
}

TEST_F(AdsMgrStartTest, ShowAdByTypePicksTheShowsOfItsType) {
    struct Case {
        const char* name;
        int type;
        bool interstitial;   // the interstitial was shown (and replaced)
        bool serviceVideo;   // the service's plain video placement was used
        bool serviceReward;  // the service's rewarded placement was used
        bool network;        // the network's rewarded video is up
    };
    const Case cases[] = {
        {"Interst", 0, true, false, false, false},
        {"Video: the service's plain video, then the network's", 1, false, true, false, true},
        {"RewardVideo: one video, the service's", 2, false, false, true, false},
        {"any other value: as RewardVideo", 7, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(AdsSettings{});
        // Every placement has to be ready before the show, because the checks below take a
        // placement that is not ready as one that was used.
        Seconds(Ads::settings().serviceLoadSeconds);
        // The interstitial is replaced whenever it is shown, so a changed address afterwards
        // stands for a show.
        const engine::InterstitialAd* before = Mgr().interstitial.get();
        Mgr().ShowAdByType(static_cast<AdsMgr::EAdType>(c.type));
        EXPECT_EQ(Mgr().interstitial.get() != before, c.interstitial);
        // Showing a placement uses up its readiness. No time passes between the show and this
        // check, so it cannot have loaded again.
        EXPECT_EQ(!AdService::IsReady(Ads::settings().serviceVideoPlacement), c.serviceVideo);
        EXPECT_EQ(!AdService::IsReady(Ads::settings().serviceRewardedPlacement), c.serviceReward);
        EXPECT_EQ(Video().isShowing(), c.network);
        // The sum catches a show that the single checks would miss. For type 1 it is 0 + 1 + 1 =
        // 2, for the other types it is 1.
        EXPECT_EQ(Ads::shownCount(), (c.interstitial ? 1 : 0) + (c.serviceVideo || c.serviceReward ? 1 : 0) + (c.network ? 1 : 0));
    }
}

// A trigger counts each report of its own state and shows when the count is a multiple of `every`.
// With 2 that is at counts 2 and 4, which are the first and last reports of the shows below; with
// 0 it goes on counting and shows nothing.
TEST_F(AdsMgrStartTest, ConfiguredTriggersCountTheirStateAndShowOnEveryNthReport) {
    AdsMgr& mgr = Mgr();
    mgr.adsEvents = {
        {/*state*/ 1, /*calls*/ 0, /*every*/ 0, static_cast<int>(AdsMgr::EAdType::Interst)},
        {/*state*/ 2, /*calls*/ 0, /*every*/ 2, static_cast<int>(AdsMgr::EAdType::Interst)},
    };
    // An interstitial that is still loading is not shown, so the first one must be ready before
    // the reports begin.
    Seconds(Ads::settings().loadSeconds);
    struct Step {
        int state;
        int callsOfFirst, callsOfSecond;
        int shown;
    };
    const Step steps[] = {
        {2, 0, 1, 0},
        {2, 0, 2, 1},  // the 2nd report of state 2
        {1, 1, 2, 1},  // every 0: never shows
        {1, 2, 2, 1},
        {7, 2, 2, 1},  // no trigger listens to 7
        {2, 2, 3, 1},
        {2, 2, 4, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "report " << s.state << ", then " << s.callsOfSecond);
        mgr.CheckAdsEvents(s.state);
        EXPECT_EQ(mgr.adsEvents[0].calls, s.callsOfFirst);
        EXPECT_EQ(mgr.adsEvents[1].calls, s.callsOfSecond);
        EXPECT_EQ(Ads::shownCount(), s.shown);
        // Without this wait the second show, at the fourth report of state 2, could find the
        // replacement unloaded and the count would stay at 1.
        Seconds(Ads::settings().loadSeconds);  // the replacing interstitial loads
    }
}

TEST_F(AdsMgrStartTest, BannersStayUpWhenReplacedAndGoWithTheManager) {
    Mgr().ShowNetworkBannerADS();
    Seconds(Ads::settings().loadSeconds);
    ASSERT_NE(Mgr().bannerView, nullptr);
    EXPECT_TRUE(Mgr().bannerView->isVisible());
    EXPECT_EQ(Mgr().bannerView->position(), engine::AdPosition::Bottom);
    // Used only to see that the second call made a new view, not to reach the old one.
    const engine::BannerView* first = Mgr().bannerView.get();

    Mgr().ShowNetworkBannerADS();
    Seconds(Ads::settings().loadSeconds);
    EXPECT_NE(Mgr().bannerView.get(), first);
    EXPECT_EQ(Ads::overlay().visibleBanners(), 2) << "the earlier banner is replaced, not destroyed";

    // Loading scene 0 takes the manager away. Both banners have to go with it, including the
    // earlier one that bannerView no longer points to.
    engine::World::Get().LoadSceneNow(0);
    EXPECT_EQ(Ads::overlay().visibleBanners(), 0);
}

// ---- handlers on the rewarded video, which outlives every scene

TEST_F(AdsMgrStartTest, DisablingDetachesOnlyTheLoadHandlers) {
    Seconds(Ads::settings().loadSeconds);
    // The load handlers come off the video and the interstitial alike, while the five that follow
    // a running show stay on the video.
    Mgr().SetEnabled(false);
    EXPECT_EQ(Video().onAdLoaded.Count(), 0);
    EXPECT_EQ(Video().onAdFailedToLoad.Count(), 0);
    EXPECT_EQ(Mgr().interstitial->onAdLoaded.Count(), 0);
    EXPECT_EQ(Mgr().interstitial->onAdFailedToLoad.Count(), 0);
    EXPECT_EQ(Video().onAdOpening.Count(), 1);
    EXPECT_EQ(Video().onAdStarted.Count(), 1);
    EXPECT_EQ(Video().onAdRewarded.Count(), 1);
    EXPECT_EQ(Video().onAdClosed.Count(), 1);
    EXPECT_EQ(Video().onAdLeavingApplication.Count(), 1);

    events.raised.clear();
    // The video is shown directly and not through the disabled manager, so what arrives comes from
    // the handlers still attached.
    Video().Show();
    Frames(2);
    TapClose();
    Seconds(Ads::settings().loadSeconds);
    // Started and closed still arrive; the reload's answer no longer does.
    EXPECT_EQ(events.raised, (std::vector<std::string>{"OnAdsStarted", "OnAdsFinished"}));
    // The close handler is still attached and asks for the reload, so the video gets ready
    // although its load event reaches nobody.
    EXPECT_TRUE(Video().IsLoaded());
}

// The rewarded video lives on between scenes, so a handler left behind would call into a destroyed
// manager, and a manager that attached twice would raise its events twice.
TEST_F(AdsMgrStartTest, AGoneManagerLeavesNoHandlerOnTheRewardedVideoAndANewOneAttachesOnce) {
    auto expectHandlers = [](int n) {
        EXPECT_EQ(Video().onAdLoaded.Count(), n);
        EXPECT_EQ(Video().onAdFailedToLoad.Count(), n);
        EXPECT_EQ(Video().onAdOpening.Count(), n);
        EXPECT_EQ(Video().onAdStarted.Count(), n);
        EXPECT_EQ(Video().onAdRewarded.Count(), n);
        EXPECT_EQ(Video().onAdClosed.Count(), n);
        EXPECT_EQ(Video().onAdLeavingApplication.Count(), n);
    };
    Seconds(Ads::settings().loadSeconds);
    // The load handlers are already gone when the manager is destroyed, so its clean-up has to
    // cope with removing them a second time.
    Mgr().SetEnabled(false);  // disabled first, as a scene unload does, then destroyed
    engine::World::Get().LoadSceneNow(0);
    expectHandlers(0);

    // The video plays on without its manager: nothing is raised, nothing reaches the gone manager.
    events.raised.clear();
    Video().Show();
    Frames(2);
    // The video is watched to its end and then closed, so both the reward and the close fire with
    // no manager to hear them.
    Seconds(Ads::settings().videoSeconds + 0.2f);
    TapClose();
    Frames(2);
    EXPECT_TRUE(events.raised.empty());

    engine::World::Get().LoadSceneNow(kManagerScene);
    // The second load replaces the first manager with another. Had the first left its handlers,
    // the counts would be 2.
    engine::World::Get().LoadSceneNow(kManagerScene);
    expectHandlers(1);
    Seconds(Ads::settings().loadSeconds);
    // Both managers started a load, yet one event is expected, since only the handler of the
    // remaining manager may raise it.
    EXPECT_EQ(events.Count("OnAdsLoaded:PlacementVideo"), 1);
}

}  // namespace
