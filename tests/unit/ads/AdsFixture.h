#pragma once
// A running world with the ad stand-ins installed, frames that advance exactly 1/60 s as a headless
// run does, and taps made the way a finger makes them (press in one frame, release in the next).
#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdService.h"
#include "engine/ads/Ads.h"
#include "engine/ads/AdsSettings.h"
#include "engine/ads/RewardBasedVideoAd.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace test {

class AdsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override { Start(engine::AdsSettings{}); }
    void TearDown() override {
        engine::Ads::Reset();
        engine::World::Get().Reset();
        engine::Input::Reset();
    }

    // A fresh world and fresh stand-ins with these settings.
    void Start(const engine::AdsSettings& settings) {
        engine::Ads::Reset();
        engine::World::Get().Reset();
        engine::Time::Reset();
        engine::Input::Reset();
        engine::World::Get().RegisterScene(0, "Ads", [](engine::Scene&) {});
        engine::World::Get().LoadSceneNow(0);
        engine::Ads::Install(settings);
        Frames(1);  // the frame hook starts
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine::World::Get().Frame(kFrame);
            engine::Input::EndFrame();
        }
    }
    static void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }

    static void Tap(engine::Vec2 canvas, int pointer = 1) {
        engine::Input::PushPointer({engine::PointerEvent::Kind::Down, canvas, pointer});
        Frames(1);
        engine::Input::PushPointer({engine::PointerEvent::Kind::Up, canvas, pointer});
        Frames(1);
    }
    static engine::Vec2 Centre(const engine::RectF& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    static void TapClose() { Tap(Centre(engine::AdOverlay::CloseControl())); }
    static void TapLearnMore() { Tap(Centre(engine::AdOverlay::LearnMoreControl())); }

    // Subscribes to every event of the rewarded video; each lands in `log` by name.
    void RecordRewardedVideo() {
        auto& ad = engine::RewardBasedVideoAd::Instance();
        ad.onAdLoaded.Add([this] { log.push_back("loaded"); });
        ad.onAdFailedToLoad.Add([this](const std::string& m) { log.push_back("failed:" + m); });
        ad.onAdOpening.Add([this] { log.push_back("opening"); });
        ad.onAdStarted.Add([this] { log.push_back("started"); });
        ad.onAdRewarded.Add([this](const engine::AdReward& r) {
            log.push_back("rewarded:" + r.type + ":" + std::to_string(static_cast<int>(r.amount)));
        });
        ad.onAdClosed.Add([this] { log.push_back("closed"); });
        ad.onAdLeavingApplication.Add([this] { log.push_back("left"); });
    }
    // The network started and the rewarded video loaded.
    void LoadRewardedVideo() {
        engine::AdNetwork::Initialize(engine::Ads::settings().networkAppId);
        engine::RewardBasedVideoAd::Instance().LoadAd(engine::AdNetwork::BuildRequest(),
                                                      engine::Ads::settings().rewardedUnit);
        Seconds(engine::Ads::settings().loadSeconds);
        ASSERT_TRUE(engine::RewardBasedVideoAd::Instance().IsLoaded());
    }

    std::vector<std::string> log;
    engine::ScopedLogCapture logCapture;
};

}  // namespace test
