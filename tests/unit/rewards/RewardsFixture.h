#pragma once
// The ads manager on the ad stand-ins: a running world with the stand-ins installed (the ads test
// fixture), then a scene (build index 1) whose only object carries the manager with the stand-ins'
// identifiers, and a record of every raise of the manager's four static events.
#include "ads/AdsFixture.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "rewards/AdsMgr.h"

#include <algorithm>
#include <string>
#include <vector>

namespace test {

// Gives the manager the identifiers the stand-ins answer to, as the game scene does.
inline void FillAdIds(Mornel::AdsMgr& mgr) {
    const engine::AdsSettings& s = engine::Ads::settings();
    mgr.m_serviceAdsIDAndroid = s.serviceGameId;
    mgr.m_serviceRewardedVideo_PlacemantID = s.serviceRewardedPlacement;
    mgr.m_serviceVideo_PlacemantID = s.serviceVideoPlacement;
    mgr.m_networkUIDAndroid = s.networkAppId;
    mgr.m_interstitialIdAndroid = s.interstitialUnit;
    mgr.m_bannerIDAndroid = s.bannerUnit;
    mgr.m_rewardVideoIDAndroid = s.rewardedUnit;
}

// Every raise of the four events while it lives, as "OnAdsLoaded:PlacementVideo", "OnAdsFinished".
class AdsEventRecord {
public:
    AdsEventRecord() {
        using Mornel::AdsMgr;
        _loaded = AdsMgr::OnAdsLoaded.Add([this](const std::string& p) { raised.push_back("OnAdsLoaded:" + p); });
        _started = AdsMgr::OnAdsStarted.Add([this] { raised.push_back("OnAdsStarted"); });
        _error = AdsMgr::OnAdsError.Add([this](const std::string& m) { raised.push_back("OnAdsError:" + m); });
        _finished = AdsMgr::OnAdsFinished.Add([this] { raised.push_back("OnAdsFinished"); });
    }
    ~AdsEventRecord() {
        using Mornel::AdsMgr;
        AdsMgr::OnAdsLoaded.Remove(_loaded);
        AdsMgr::OnAdsStarted.Remove(_started);
        AdsMgr::OnAdsError.Remove(_error);
        AdsMgr::OnAdsFinished.Remove(_finished);
    }
    AdsEventRecord(const AdsEventRecord&) = delete;
    AdsEventRecord& operator=(const AdsEventRecord&) = delete;

    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(raised.begin(), raised.end(), entry));
    }

    std::vector<std::string> raised;

private:
    unsigned _loaded = 0, _started = 0, _error = 0, _finished = 0;
};

class AdsMgrTest : public AdsTest {
protected:
    static constexpr int kManagerScene = 1;

    void SetUp() override { StartWith(engine::AdsSettings{}); }

    // Fresh stand-ins with `settings`, then the manager's scene loaded: the manager has started
    // both services and asked for its loads.
    void StartWith(const engine::AdsSettings& settings) {
        Start(settings);
        engine::World::Get().RegisterScene(kManagerScene, "AdsMgr", [](engine::Scene& scene) {
            FillAdIds(*scene.CreateObject("AdsMgr")->AddComponent<Mornel::AdsMgr>());
        });
        engine::World::Get().LoadSceneNow(kManagerScene);
        events.raised.clear();
        logCapture.Clear();
    }

    static Mornel::AdsMgr& Mgr() { return *Mornel::AdsMgr::instance.Get(); }
    static engine::RewardBasedVideoAd& Video() { return engine::RewardBasedVideoAd::Instance(); }

    // The double-gold button's request: one video.
    static void DoubleButtonRequests() { Mgr().ShowRewardVideoAds(); }

    // Settings under which the service never gets an ad ready within a test.
    static engine::AdsSettings ServiceNeverReady() {
        engine::AdsSettings s;
        s.serviceLoadSeconds = 1000;
        return s;
    }

    AdsEventRecord events;
};

}  // namespace test
