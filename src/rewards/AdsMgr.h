#pragma once
// The game's one front to the two advertising services: the ad service (videos by placement) and the
// ad network (interstitial, banner, rewarded video). It starts both at creation, keeps the network's
// interstitial and rewarded video loaded, shows a rewarded video on request (the service's when one
// is ready, otherwise the network's) and reports what happens through four static events. Rewards
// never depend on these events: the reward dispatcher grants at the request.
#include "engine/ads/AdTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;
}  // namespace engine

namespace Mornel {

class AdsMgr : public engine::Component {
public:
    enum class EAdType { Interst = 0, Video = 1, RewardVideo = 2 };

    // A configured ad trigger: every `every`-th report of the state number `state` shows an ad of
    // type `adType` (an EAdType value). `calls` counts the reports.
    struct AdEvent {
        int state = 0;
        int calls = 0;
        int every = 0;
        int adType = 0;
    };

    // The manager of the running scene; set at creation, the most recent one wins.
    static inline engine::Ref<AdsMgr> instance;

    bool enableServiceAds = false;
    bool enableNetworkAds = false;

    // ---- set up in the scene: the services' identifiers
    std::string m_serviceAdsIDAndroid;
    std::string m_serviceRewardedVideo_PlacemantID;
    std::string m_serviceVideo_PlacemantID;
    std::string m_networkUIDAndroid;
    std::string m_interstitialIdAndroid;
    std::string m_bannerIDAndroid;
    std::string m_rewardVideoIDAndroid;
    // Passed to the service's start; nothing else sets it.
    bool testMode = true;

    // What OnAdsLoaded reports for the interstitial and the rewarded video.
    static constexpr const char* placementInterst = "PlacementInterst";
    static constexpr const char* placementVideo = "PlacementVideo";

    // ---- events, static: subscribe and unsubscribe at any time
    // An ad has loaded: placementInterst or placementVideo.
    static inline engine::Event<const std::string&> OnAdsLoaded;
    // The network's rewarded video has started playing.
    static inline engine::Event<> OnAdsStarted;
    // A load or a show failed, with the failure message.
    static inline engine::Event<const std::string&> OnAdsError;
    // A rewarded video was watched to the end or closed (the network reports both for one video, so
    // this comes twice for it).
    static inline engine::Event<> OnAdsFinished;

    // ---- the network's units
    std::unique_ptr<engine::InterstitialAd> interstitial;
    engine::AdRequest requestNetwork;
    engine::RewardBasedVideoAd* rewardBasedVideoAd = nullptr;  // the network's single object
    // The latest banner. Earlier ones stay on screen while this manager lives (see _oldBanners).
    std::unique_ptr<engine::BannerView> bannerView;
    // Overwritten with m_serviceRewardedVideo_PlacemantID before every readiness test.
    std::string rewardedVideoZone = "rewardedVideoZone";
    std::vector<AdEvent> adsEvents;

    AdsMgr();
    ~AdsMgr() override;

    // ---- called by the game (the double-gold offer)
    // Shows one rewarded video: the service's if one is ready, otherwise the network's if loaded.
    void ShowRewardVideoAds();
    // Shows the service's rewarded video if one is ready.
    void ShowServiceRewardedAds();
    // Shows the network's rewarded video if the service has none ready and the network's is loaded.
    void ShowNetworkRewardedAds();

    // ---- for controls of the scene
    void ShowVideoAds();
    // The argument is not used.
    void ShowInterstAds(bool thirdNetwork);
    void ShowNetworkBannerADS();
    // Counts a report of `state` against adsEvents and shows the ads that are due.
    void CheckAdsEvents(int state);
    void ShowAdByType(EAdType adType);

    // ---- the services' answers
    void HandleInterstLoaded();
    void HandleInterstLoadFailed(const std::string& message);
    void HandleRewardVideoLoaded();
    void HandleRewardVideoLoadFailed(const std::string& message);
    void HandleRewardVideoOpend();
    void HandleRewardVideoStarted();
    void HandleRewardVideoRewarded(const engine::AdReward& reward);
    void HandleRewardVideoClosed();
    void HandleRewardVideoLeftApp();
    void HandleShowServiceResult(engine::ShowResult result);

    // ---- engine hooks
    // Sets instance, starts the service, starts the network and loads its units.
    void Awake() override;
    // Detaches the load handlers of the interstitial and of the rewarded video.
    void OnDisable() override;
    // Destroys the banner and detaches every handler left on the rewarded video, which outlives the
    // scene.
    void OnDestroy() override;

    // The "ads" key of the state dump (the stand-ins' counters).
    static void RegisterDump();

private:
    void _DetectInitServiceAds();
    void _DetectInitNetwork();
    void _ReqNetworkAds();
    bool _IsServiceRewardAdsReady();
    void _ShowServiceVideoAds();
    void _ShowNetworkVideoAds();
    void _ShowNetworkInterstAds();
    void RequestBanner();
    void _AttachInterstitial();
    void _DetachRewardVideo();

    // Handler ids on the interstitial and on the rewarded video (0: not attached).
    engine::Event<>::Id _interstLoadedId = 0;
    engine::Event<const std::string&>::Id _interstFailedId = 0;
    struct RewardVideoIds {
        engine::Event<>::Id loaded = 0, opening = 0, started = 0, closed = 0, leftApp = 0;
        engine::Event<const std::string&>::Id failed = 0;
        engine::Event<const engine::AdReward&>::Id rewarded = 0;
    } _rewardIds;
    // Banners replaced by a later request: still on screen, gone with the manager.
    std::vector<std::unique_ptr<engine::BannerView>> _oldBanners;
};

}  // namespace Mornel
