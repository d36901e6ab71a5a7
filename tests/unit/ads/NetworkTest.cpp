#include "AdsFixture.h"

#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/core/Random.h"

#include <nlohmann/json.hpp>

#include <memory>

using engine::AdNetwork;
using engine::Ads;
using engine::AdsSettings;
using engine::InterstitialAd;
using engine::RewardBasedVideoAd;

namespace {

// TEST_F needs a class named like the suite. It adds nothing, so these tests run on the fixture's
// default settings until they call Start themselves.
class NetworkTest : public test::AdsTest {};

// Counts frames rather than seconds to pin the exact frame of the answer: nothing on the last
// frame before the delay ends, both units loaded on the next.
TEST_F(NetworkTest, ALoadAnswersAfterItsDelayFromTheFrameHook) {
    AdNetwork::Initialize(Ads::settings().networkAppId);
    InterstitialAd interstitial(Ads::settings().interstitialUnit);
    int loaded = 0;
    interstitial.onAdLoaded.Add([&] { ++loaded; });
    RecordRewardedVideo();

    interstitial.LoadAd(AdNetwork::BuildRequest());
    RewardBasedVideoAd::Instance().LoadAd(AdNetwork::BuildRequest(), Ads::settings().rewardedUnit);
    EXPECT_EQ(loaded, 0) << "never from inside the call";
    // The same rounding as Seconds. A delay of 0.5 s, for example, would give 30 frames: 29 pass
    // without an answer and the 30th brings it.
    const int frames = static_cast<int>(std::lround(Ads::settings().loadSeconds * 60));
    Frames(frames - 1);
    EXPECT_FALSE(interstitial.IsLoaded());
    EXPECT_FALSE(RewardBasedVideoAd::Instance().IsLoaded());
    EXPECT_EQ(loaded, 0);
    Frames(1);
    EXPECT_TRUE(interstitial.IsLoaded());
    EXPECT_TRUE(RewardBasedVideoAd::Instance().IsLoaded());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(log, std::vector<std::string>{"loaded"});
    Frames(60);
    EXPECT_EQ(loaded, 1) << "one load, one answer";
}

// The second LoadAd comes 10 frames into the first and must neither restart it nor queue another.
// Waiting three times the delay leaves room for a second answer to show up, so the single "loaded"
// proves there is none.
TEST_F(NetworkTest, ALoadAskedForWhileOneRunsIsAnsweredByIt) {
    RecordRewardedVideo();
    AdNetwork::Initialize(Ads::settings().networkAppId);
    RewardBasedVideoAd& ad = RewardBasedVideoAd::Instance();
    ad.LoadAd(AdNetwork::BuildRequest(), Ads::settings().rewardedUnit);
    Frames(10);
    ad.LoadAd(AdNetwork::BuildRequest(), Ads::settings().rewardedUnit);
    Seconds(Ads::settings().loadSeconds * 3);
    EXPECT_EQ(log, std::vector<std::string>{"loaded"});
}

// Every way a load ends, for every kind of unit.
TEST_F(NetworkTest, LoadsFillFailOrAreRefusedAsTheSettingsSay) {
    struct Case {
        const char* name;
        // With 1 the load succeeds and with 0 it ends in kNoFill, so neither outcome here depends
        // on a draw.
        float fill;
        // Wins over the fill: the case that sets it has a fill of 1 and still expects
        // kInternalError.
        bool fail;
        bool start;
        bool validRequest;
        const char* message;  // nullptr: loaded
    };
    const Case cases[] = {
        {"full fill", 1, false, true, true, nullptr},
        {"no fill", 0, false, true, true, AdNetwork::kNoFill},
        {"loads fail", 1, true, true, true, AdNetwork::kInternalError},
        {"the network not started", 1, false, false, true, AdNetwork::kNotStarted},
        {"a request not built by the network", 1, false, true, false, AdNetwork::kInvalidRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsSettings settings;
        settings.fill = c.fill;
        settings.fail = c.fail;
        Start(settings);
        log.clear();
        if (c.start) AdNetwork::Initialize(settings.networkAppId);
        // A default-constructed request stands for one that did not come from BuildRequest. It is
        // refused with kInvalidRequest even though the network has started.
        const engine::AdRequest request = c.validRequest ? AdNetwork::BuildRequest() : engine::AdRequest{};

        std::vector<std::string> outcomes;
        InterstitialAd interstitial(settings.interstitialUnit);
        interstitial.onAdLoaded.Add([&] { outcomes.push_back("interstitial loaded"); });
        interstitial.onAdFailedToLoad.Add([&](const std::string& m) { outcomes.push_back("interstitial " + m); });
        engine::BannerView banner(settings.bannerUnit, engine::AdSize::Banner, engine::AdPosition::Bottom);
        banner.onAdLoaded.Add([&] { outcomes.push_back("banner loaded"); });
        banner.onAdFailedToLoad.Add([&](const std::string& m) { outcomes.push_back("banner " + m); });
        RecordRewardedVideo();

        interstitial.LoadAd(request);
        RewardBasedVideoAd::Instance().LoadAd(request, settings.rewardedUnit);
        banner.LoadAd(request);
        EXPECT_TRUE(outcomes.empty() && log.empty()) << "never from inside the call";
        Seconds(settings.loadSeconds);

        const std::string end = c.message ? std::string(c.message) : std::string("loaded");
        // Answers due in the same frame arrive in the order the loads were asked for, interstitial
        // before banner. The rewarded video, asked for between them, is checked through log
        // instead.
        EXPECT_EQ(outcomes, (std::vector<std::string>{"interstitial " + end, "banner " + end}));
        EXPECT_EQ(log, std::vector<std::string>{c.message ? "failed:" + end : end});
        EXPECT_EQ(interstitial.IsLoaded(), c.message == nullptr);
        EXPECT_EQ(RewardBasedVideoAd::Instance().IsLoaded(), c.message == nullptr);
        // A loaded banner is on screen without a call to Show, unlike the two full-screen kinds.
        EXPECT_EQ(banner.isVisible(), c.message == nullptr);
        EXPECT_EQ(Ads::overlay().visibleBanners(), c.message == nullptr ? 1 : 0);
    }
}

TEST_F(NetworkTest, APartialFillComesFromTheStandInsOwnSeededStream) {
    // Plays 100 loads at half fill and returns one character for each, L for a fill and a dash for
    // a failure, so that whole runs can be compared as strings.
    auto run = [this](std::uint64_t seed) {
        AdsSettings settings;
        settings.fill = 0.5f;
        settings.seed = seed;
        Start(settings);
        AdNetwork::Initialize(settings.networkAppId);
        // Seeds the shared generator before the loads. If any load drew from it, the value read
        // after the loop would no longer be the first one that seed 7 gives.
        engine::Random::Seed(7);
        InterstitialAd interstitial(settings.interstitialUnit);
        std::string outcomes;
        interstitial.onAdLoaded.Add([&] { outcomes += 'L'; });
        interstitial.onAdFailedToLoad.Add([&](const std::string&) { outcomes += '-'; });
        for (int i = 0; i < 100; ++i) {
            interstitial.LoadAd(AdNetwork::BuildRequest());
            // Each load has to be answered before the next is asked for, since a request made
            // during a running load gets no answer of its own and the string would come out
            // shorter than 100.
            Seconds(settings.loadSeconds);
        }
        const float shared = engine::Random::Value();
        engine::Random::Seed(7);
        EXPECT_EQ(shared, engine::Random::Value()) << "the game's draws are not moved";
        return outcomes;
    };
    const std::string first = run(11);
    EXPECT_EQ(first.size(), 100u);
    const auto filled = std::count(first.begin(), first.end(), 'L');
    // Wide bounds around the expected 50. The seed fixes the result, so this cannot pass on one
    // run and fail on the next.
    EXPECT_GT(filled, 30);
    EXPECT_LT(filled, 70);
    EXPECT_EQ(run(11), first) << "the same seed, the same fills";
    EXPECT_NE(run(12), first);
}

// What the ads manager's handlers hear for one rewarded video, in order.
TEST_F(NetworkTest, ARewardedShowReportsOpeningStartedRewardedClosedInThatOrder) {
    struct Case {
        const char* name;
        float watchSeconds;  // before the close control is tapped
        std::vector<std::string> events;
    };
    const float video = AdsSettings{}.videoSeconds;
    // The reward depends on the watch time alone: one second past the video's length earns it,
    // half the length does not, and both end in "closed" after the tap.
    const Case cases[] = {
        {"watched to the end", video + 1, {"opening", "started", "rewarded:coins:1", "closed"}},
        {"closed before the end", video / 2, {"opening", "started", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(AdsSettings{});
        RecordRewardedVideo();
        LoadRewardedVideo();
        // Drops the "loaded" entry left by LoadRewardedVideo, so the log holds only the events of
        // the show.
        log.clear();
        RewardBasedVideoAd& ad = RewardBasedVideoAd::Instance();

        ad.Show();
        EXPECT_TRUE(log.empty()) << "never from inside the call";
        EXPECT_FALSE(ad.IsLoaded()) << "the show used the ad up";
        EXPECT_TRUE(ad.isShowing());
        EXPECT_TRUE(Ads::showing());
        Frames(1);
        EXPECT_EQ(log, (std::vector<std::string>{"opening", "started"}));
        Seconds(c.watchSeconds);
        EXPECT_TRUE(Ads::showing()) << "the card waits for the player";
        TapClose();
        EXPECT_EQ(log, c.events);
        EXPECT_FALSE(Ads::showing());
        EXPECT_FALSE(ad.isShowing());
        EXPECT_EQ(Ads::shownCount(), 1);
        // Runs a further full video length after the close, so a reward still counting down for
        // the video closed halfway would appear in the log.
        Seconds(video);
        EXPECT_EQ(log, c.events) << "nothing more";
    }
}

// The reward comes at videoSeconds and starts a reload, which loads loadSeconds later and shows
// the second video while the first card is still open. The extra 0.2 s is 12 frames of slack.
TEST_F(NetworkTest, HandlersMayReloadAndShowFromInsideTheEvents) {
    RecordRewardedVideo();
    LoadRewardedVideo();
    RewardBasedVideoAd& ad = RewardBasedVideoAd::Instance();
    // The ads manager reloads on rewarded and again on closed.
    auto reload = [&] { ad.LoadAd(AdNetwork::BuildRequest(), Ads::settings().rewardedUnit); };
    ad.onAdRewarded.Add([&](const engine::AdReward&) { reload(); });
    ad.onAdClosed.Add(reload);
    // And a handler that shows the next one as soon as it has loaded.
    int shows = 0;
    // Added after LoadRewardedVideo, so the first load is not counted. The next load finds shows
    // at 0 and shows the ad. Later ones find 1 or more and stop, or the chain of reloads would
    // never end.
    ad.onAdLoaded.Add([&] {
        if (shows++ < 1) ad.Show();
    });
    log.clear();
    ad.Show();
    Seconds(Ads::settings().videoSeconds + Ads::settings().loadSeconds + 0.2f);
    EXPECT_EQ(Ads::overlay().openCount(), 2) << "the reloaded video shows over the first";
    TapClose();
    TapClose();
    // Long enough for the reloads started by the two closes to finish. They load an ad but show
    // none, so the count stays at 2.
    Seconds(Ads::settings().videoSeconds + Ads::settings().loadSeconds + 1);
    EXPECT_FALSE(Ads::showing());
    EXPECT_EQ(Ads::shownCount(), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "closed"), 2);
}

TEST_F(NetworkTest, AnInterstitialShowsOnceLoadedAndIsSpentByTheShow) {
    AdNetwork::Initialize(Ads::settings().networkAppId);
    InterstitialAd interstitial(Ads::settings().interstitialUnit);
    std::vector<std::string> events;
    interstitial.onAdOpening.Add([&] { events.push_back("opening"); });
    interstitial.onAdClosed.Add([&] { events.push_back("closed"); });
    interstitial.onAdLeavingApplication.Add([&] { events.push_back("left"); });

    interstitial.Show();
    Frames(2);
    EXPECT_FALSE(Ads::showing()) << "nothing loaded, nothing shown";
    interstitial.LoadAd(AdNetwork::BuildRequest());
    Seconds(Ads::settings().loadSeconds);
    interstitial.Show();
    EXPECT_FALSE(interstitial.IsLoaded());
    // Lets the show report "opening" before the tap.
    Frames(1);
    TapLearnMore();
    EXPECT_TRUE(Ads::showing()) << "learn more leaves the card up";
    TapClose();
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "left", "closed"}));
    EXPECT_EQ(Ads::shownCount(), 1);
}

// A unit replaced or destroyed while its load runs, or while its card is up: no call reaches it.
TEST_F(NetworkTest, AUnitGoneBeforeItsAnswerHearsNothingAndBreaksNothing) {
    AdNetwork::Initialize(Ads::settings().networkAppId);
    // Shared by the handlers of both interstitials, and declared before them so it outlives them.
    // Any late call would raise it above 0.
    int heard = 0;
    auto pending = std::make_unique<InterstitialAd>(Ads::settings().interstitialUnit);
    pending->onAdLoaded.Add([&] { ++heard; });
    pending->LoadAd(AdNetwork::BuildRequest());
    pending.reset();

    auto shown = std::make_unique<InterstitialAd>(Ads::settings().interstitialUnit);
    shown->onAdClosed.Add([&] { ++heard; });
    shown->onAdOpening.Add([&] { ++heard; });
    shown->LoadAd(AdNetwork::BuildRequest());
    Seconds(Ads::settings().loadSeconds);
    shown->Show();
    // Destroyed before a frame has run, so even the opening event is still to come and has to be
    // dropped along with the closed one.
    shown.reset();
    Frames(2);
    EXPECT_TRUE(Ads::showing()) << "the card stays until the player closes it";
    TapClose();
    EXPECT_FALSE(Ads::showing());

    auto banner = std::make_unique<engine::BannerView>(Ads::settings().bannerUnit, engine::AdSize::SmartBanner,
                                                       engine::AdPosition::Bottom);
    banner->LoadAd(AdNetwork::BuildRequest());
    Seconds(Ads::settings().loadSeconds);
    EXPECT_EQ(Ads::overlay().visibleBanners(), 1);
    banner.reset();
    EXPECT_EQ(Ads::overlay().visibleBanners(), 0) << "a destroyed banner leaves the screen";
    Frames(2);
    EXPECT_EQ(heard, 0);
}

TEST_F(NetworkTest, TheDumpCountsShowsAndListsTheNotedEvents) {
    Ads::NoteEvent("OnAdsLoaded", "PlacementVideo");
    Ads::NoteEvent("OnAdsStarted");
    LoadRewardedVideo();
    RewardBasedVideoAd::Instance().Show();
    Frames(1);
    // The list holds only what NoteEvent was given, with the second argument joined by a colon
    // when there is one. The video's own events add to the shown count, not to the list.
    const nlohmann::json dump = Ads::Dump();
    EXPECT_EQ(dump, nlohmann::json::parse(R"({"shown": 1, "events": ["OnAdsLoaded:PlacementVideo", "OnAdsStarted"]})"));
    Ads::Reset();
    EXPECT_EQ(Ads::Dump(), nlohmann::json::parse(R"({"shown": 0, "events": []})"));
}

}  // namespace
