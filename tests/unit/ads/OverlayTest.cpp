/*
 * Checks which pointer events the ad overlay keeps from the game's UI and which parts of the view
 * its drawing covers. Pointers are filtered as they are pushed, so the tests count what is left in
 * the Input queue, while taps on ad controls are acted on when a frame runs. A full-screen card
 * takes every press tried on it, and a banner takes those on its own rectangle. The last test
 * draws into an offscreen target and reads pixels back.
 */
#include "AdsFixture.h"

#include "engine/ads/BannerView.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

#include <utility>

using engine::Ads;
using engine::AdOverlay;
using engine::Input;
using engine::PointerEvent;
using engine::Vec2;

namespace {

// Adds helpers that push a whole gesture within one frame, unlike the fixture's Tap, which spreads
// press and release over two.
class OverlayTest : public test::AdsTest {
protected:
    // How many of these events reach the UI's queue this frame.
    static int Reaching(const std::vector<PointerEvent>& events) {
        // Empties the queue first, so the count covers only the events given. No world frame runs
        // here, so a tap made this way takes effect at the next Frames call.
        Input::EndFrame();
        for (const PointerEvent& e : events) Input::PushPointer(e);
        const int n = static_cast<int>(Input::pointers().size());
        Input::EndFrame();
        return n;
    }
    // The release lands 5 units right and down of the press, a small drift that still counts as a
    // tap on the banner.
    static std::vector<PointerEvent> PressMoveRelease(Vec2 at, int pointer = 1) {
        return {{PointerEvent::Kind::Down, at, pointer},
                {PointerEvent::Kind::Move, at + Vec2{5, 5}, pointer},
                {PointerEvent::Kind::Up, at + Vec2{5, 5}, pointer}};
    }
};

TEST_F(OverlayTest, AFullScreenAdSwallowsEveryPointerUntilItIsClosed) {
    const Vec2 button{960, 900};  // where the game's controls are
    EXPECT_EQ(Reaching(PressMoveRelease(button)), 3) << "no ad: everything goes to the UI";

    LoadRewardedVideo();
    engine::RewardBasedVideoAd::Instance().Show();
    Frames(1);
    // The close control is left out on purpose, because a full gesture on it would close the card
    // that the later checks need.
    for (Vec2 at : {button, Vec2{10, 10}, Centre(AdOverlay::LearnMoreControl()), Vec2{1919, 1079}}) {
        EXPECT_EQ(Reaching(PressMoveRelease(at)), 0);
    }
    Frames(1);
    EXPECT_TRUE(Ads::showing());
    // A press that starts elsewhere and ends on the close control is not a tap on it.
    const Vec2 close = Centre(AdOverlay::CloseControl());
    Input::PushPointer({PointerEvent::Kind::Down, button, 1});
    Frames(1);
    Input::PushPointer({PointerEvent::Kind::Up, close, 1});
    Frames(1);
    EXPECT_TRUE(Ads::showing());

    TapClose();
    EXPECT_FALSE(Ads::showing());
    EXPECT_EQ(Reaching(PressMoveRelease(button)), 3) << "closed: the UI hears again";
}

// Uses pointer 2 and checks the queue before any frame has run, so the press is seen to be
// withheld at the push itself.
TEST_F(OverlayTest, AReleaseOfAPressTakenByTheAdStaysWithTheAd) {
    LoadRewardedVideo();
    engine::RewardBasedVideoAd::Instance().Show();
    Frames(1);
    Input::PushPointer({PointerEvent::Kind::Down, Centre(AdOverlay::CloseControl()), 2});
    EXPECT_TRUE(Input::pointers().empty());
    Frames(1);
    Input::PushPointer({PointerEvent::Kind::Up, Centre(AdOverlay::CloseControl()), 2});
    Frames(1);
    EXPECT_FALSE(Ads::showing());
    // A lone release with the same pointer id gets through, which shows the overlay no longer
    // holds that pointer once the card is gone.
    EXPECT_EQ(Reaching({{PointerEvent::Kind::Up, {960, 540}, 2}}), 1) << "a new gesture is the UI's";
}

TEST_F(OverlayTest, ABannerTakesOnlyThePressesOnIt) {
    engine::AdNetwork::Initialize(Ads::settings().networkAppId);
    engine::BannerView banner(Ads::settings().bannerUnit, engine::AdSize::Banner, engine::AdPosition::Bottom);
    int left = 0;
    banner.onAdLeavingApplication.Add([&] { ++left; });
    banner.LoadAd(engine::AdNetwork::BuildRequest());
    // The rectangle follows from size and position alone, so it is known before the banner has
    // loaded.
    const engine::RectF rect = AdOverlay::BannerRect(engine::AdSize::Banner, engine::AdPosition::Bottom);
    EXPECT_FLOAT_EQ(rect.y + rect.h, 1080) << "along the bottom";
    EXPECT_EQ(Reaching(PressMoveRelease(Centre(rect))), 3) << "not loaded yet: nothing there";

    Seconds(Ads::settings().loadSeconds);
    ASSERT_TRUE(banner.isVisible());
    EXPECT_EQ(Reaching(PressMoveRelease(Centre(rect))), 0);
    EXPECT_EQ(Reaching(PressMoveRelease({960, 200})), 3);
    // Gives the banner its frame to report the tap. Of the gestures so far only one counts: the
    // first came before the load, and the one at 960, 200 missed the banner.
    Frames(1);
    EXPECT_EQ(left, 1) << "a tap on the banner";
    EXPECT_FALSE(Ads::showing()) << "a banner is not a full-screen ad";

    banner.Hide();
    EXPECT_EQ(Reaching(PressMoveRelease(Centre(rect))), 3);
    banner.Show();
    EXPECT_TRUE(banner.isVisible());
}

}  // namespace

namespace {

// The card is drawn after everything else, over the whole view; a banner only along its edge.
TEST_F(OverlayTest, TheCardCoversTheWholeViewAndTheBannerOnlyItsStrip) {
    engine::Renderer& renderer = engine::Renderer::Get();
    ASSERT_TRUE(renderer.OpenOffscreen(480, 270));
    engine::RenderSystem::Install();
    engine::RenderSystem::SetOverlay("under", [&] { renderer.FillRect({0, 0, 480, 270}, {255, 0, 0, 255}); }, 0);

    engine::AdNetwork::Initialize(Ads::settings().networkAppId);
    engine::BannerView banner(Ads::settings().bannerUnit, engine::AdSize::SmartBanner, engine::AdPosition::Bottom);
    banner.LoadAd(engine::AdNetwork::BuildRequest());
    Seconds(Ads::settings().loadSeconds);
    engine::RenderSystem::DrawFrameNow();
    EXPECT_EQ(renderer.ReadPixel(240, 20), (engine::Color{255, 0, 0, 255})) << "the game shows above the banner";
    EXPECT_NE(renderer.ReadPixel(5, 265), (engine::Color{255, 0, 0, 255})) << "the banner at the bottom";

    LoadRewardedVideo();
    engine::RewardBasedVideoAd::Instance().Show();
    Frames(1);
    engine::RenderSystem::DrawFrameNow();
    // Two of these points lie well above the bottom strip, and the others near its two ends, so
    // together they tell a full cover from a banner alone.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{240, 135}, std::pair{5, 265}, std::pair{475, 265}}) {
        EXPECT_NE(renderer.ReadPixel(x, y), (engine::Color{255, 0, 0, 255})) << x << "," << y;
    }
    // The fixture's TearDown does not remove this overlay. It draws through the renderer, so it
    // goes before the shutdown.
    engine::RenderSystem::RemoveOverlay("under");
    renderer.Shutdown();
}

}  // namespace
