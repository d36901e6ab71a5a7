/*
 * Checks how the ad service loads, shows and reloads placements, and which result a show reports.
 * The tests start the service, move time on by frames or seconds, then read readiness, what is on
 * screen and the result names gathered in `log`. Starting comes first, because a placement is not
 * ready before the service runs and its load delay has passed. Closing a show delivers its result
 * and begins the wait for the next load.
 */
#include "AdsFixture.h"

using engine::Ads;
using engine::AdService;
using engine::AdsSettings;
using engine::ShowResult;

namespace {

class ServiceTest : public test::AdsTest {
protected:
    void StartService() { AdService::Initialize(Ads::settings().serviceGameId, true); }
    std::string Rewarded() const { return Ads::settings().serviceRewardedPlacement; }
    // Shows with a callback that records the result's name in `log`.
    void ShowRecording(const std::string& placement) {
        AdService::Show(placement, [this](ShowResult r) { log.push_back(engine::ToString(r)); });
    }
};

TEST_F(ServiceTest, PlacementsGetReadyAfterTheirLoadDelay) {
    EXPECT_FALSE(AdService::IsReady(Rewarded())) << "not started";
    StartService();
    EXPECT_TRUE(AdService::isInitialized());
    EXPECT_TRUE(AdService::testMode());
    // Rounded to whole frames at 60 a second: a delay of 1.5 s would give 90, so the checks fall
    // on both sides of the limit, not ready after 89 and ready after 90.
    const int frames = static_cast<int>(std::lround(Ads::settings().serviceLoadSeconds * 60));
    Frames(frames - 1);
    EXPECT_FALSE(AdService::IsReady(Rewarded()));
    Frames(1);
    EXPECT_TRUE(AdService::IsReady(Rewarded()));
    EXPECT_TRUE(AdService::IsReady(Ads::settings().serviceVideoPlacement));
    EXPECT_FALSE(AdService::IsReady("rewardedVideoZone")) << "an id the service does not know";
}

TEST_F(ServiceTest, FillAndFailureDecideReadinessAndAShowOfNothingFails) {
    struct Case {
        const char* name;
        float fill;
        bool fail;
        bool ready;
    };
    const Case cases[] = {
        {"full fill", 1, false, true},
        {"no fill, even after the retries", 0, false, false},
        {"loads fail", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsSettings settings;
        settings.fill = c.fill;
        settings.fail = c.fail;
        Start(settings);
        log.clear();
        StartService();
        // Covers the first load and three retry waits, so a placement that is still not ready has
        // had more than one chance.
        Seconds(settings.serviceLoadSeconds + 3 * settings.serviceRetrySeconds);
        EXPECT_EQ(AdService::IsReady(Rewarded()), c.ready);
        if (c.ready) continue;
        ShowRecording(Rewarded());
        EXPECT_TRUE(log.empty()) << "never from inside the call";
        EXPECT_FALSE(Ads::showing());
        Frames(1);
        EXPECT_EQ(log, std::vector<std::string>{"Failed"});
        EXPECT_EQ(Ads::shownCount(), 0);
    }
}

TEST_F(ServiceTest, AShowEndsFinishedWhenWatchedAndSkippedWhenClosedEarly) {
    struct Case {
        const char* name;
        float watchSeconds;
        const char* result;
    };
    const float video = AdsSettings{}.videoSeconds;
    // Half a second past the video's end counts as watched, while closing after 1 s counts as
    // early; the second case needs `videoSeconds` to be longer than 1.
    for (const Case& c : {Case{"watched", video + 0.5f, "Finished"}, Case{"closed early", 1, "Skipped"}}) {
        SCOPED_TRACE(c.name);
        Start(AdsSettings{});
        log.clear();
        StartService();
        Seconds(Ads::settings().serviceLoadSeconds);
        ShowRecording(Rewarded());
        EXPECT_TRUE(Ads::showing());
        EXPECT_TRUE(AdService::isShowing());
        Seconds(c.watchSeconds);
        EXPECT_TRUE(log.empty()) << "the result waits for the close";
        TapClose();
        EXPECT_EQ(log, std::vector<std::string>{c.result});
        EXPECT_FALSE(AdService::isShowing());
        EXPECT_EQ(Ads::shownCount(), 1);
    }
}

// The double-gold button asks the service, then the network if the service has nothing ready: a
// placement being shown is not ready, so the second ask goes on to the network.
TEST_F(ServiceTest, AShownPlacementIsNotReadyUntilItsNextLoadAfterTheClose) {
    StartService();
    Seconds(Ads::settings().serviceLoadSeconds);
    AdService::Show(Rewarded());  // no callback
    EXPECT_FALSE(AdService::IsReady(Rewarded()));
    // The second show fails on its own a frame later and leaves the first one open, which is why
    // the overlay's open count stays at 1.
    ShowRecording(Rewarded());
    Frames(1);
    EXPECT_EQ(log, std::vector<std::string>{"Failed"}) << "one show at a time per placement";
    EXPECT_EQ(Ads::overlay().openCount(), 1);
    EXPECT_TRUE(AdService::IsReady(Ads::settings().serviceVideoPlacement)) << "placements are apart";

    TapClose();
    EXPECT_FALSE(AdService::IsReady(Rewarded()));
    // The whole load delay has to pass again after the close.
    Seconds(Ads::settings().serviceLoadSeconds);
    EXPECT_TRUE(AdService::IsReady(Rewarded()));
}

}  // namespace
