/*
 * Starts both advertising services, asks them for ads and turns their answers into the static
 * events. Awake loads the network's interstitial and rewarded video and attaches handlers; each
 * answer then runs a Handle method, which logs and, where it applies, raises an event or requests
 * new ads. The show methods test readiness first and do nothing when no ad is available. Handler
 * ids link start-up to shutdown: they are stored on attaching, and OnDisable and OnDestroy use
 * them to detach.
 */
#include "rewards/AdsMgr.h"

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdService.h"
#include "engine/ads/Ads.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardBasedVideoAd.h"
#include "engine/core/Log.h"
#include "engine/platform/Automation.h"

#include <nlohmann/json.hpp>

namespace Mornel {
namespace {

// Every raise is noted for the state dump, subscribers or not.
void RaiseLoaded(const std::string& placement) {
    // The note precedes the subscribers, so this event is recorded ahead of whatever they raise in
    // response.
    engine::Ads::NoteEvent("OnAdsLoaded", placement);
    AdsMgr::OnAdsLoaded.Invoke(placement);
}
void RaiseStarted() {
    engine::Ads::NoteEvent("OnAdsStarted");
    AdsMgr::OnAdsStarted.Invoke();
}
void RaiseError(const std::string& message) {
    engine::Ads::NoteEvent("OnAdsError", message);
    AdsMgr::OnAdsError.Invoke(message);
}
void RaiseFinished() {
    engine::Ads::NoteEvent("OnAdsFinished");
    AdsMgr::OnAdsFinished.Invoke();
}

template <typename E>
void Detach(E& event, typename E::Id& id) {
    // Zero means not attached, and the id returns to zero after removal. That makes a second call
    // harmless, which matters because OnDisable and OnDestroy both detach the rewarded video's
    // load handlers.
    if (id == 0) return;
    event.Remove(id);
    id = 0;
}

}  // namespace

AdsMgr::AdsMgr() = default;
AdsMgr::~AdsMgr() = default;

// ---- start-up

void AdsMgr::Awake() {
    instance = this;
    _DetectInitServiceAds();
    _DetectInitNetwork();
}

void AdsMgr::_DetectInitServiceAds() {
    enableServiceAds = true;
    engine::AdService::Initialize(m_serviceAdsIDAndroid, testMode);
}

void AdsMgr::_DetectInitNetwork() {
    enableNetworkAds = true;
    engine::AdNetwork::Initialize(m_networkUIDAndroid);

    interstitial = std::make_unique<engine::InterstitialAd>(m_interstitialIdAndroid);
    requestNetwork = engine::AdNetwork::BuildRequest();
    interstitial->LoadAd(requestNetwork);
    _AttachInterstitial();

    // Borrowed, not owned: the manager keeps a plain pointer and must take its handlers off rather
    // than delete the object.
    rewardBasedVideoAd = &engine::RewardBasedVideoAd::Instance();
    rewardBasedVideoAd->LoadAd(requestNetwork, m_rewardVideoIDAndroid);
    // The rewarded video outlives the scene: every handler checks that this manager still lives, and
    // the destroy hook takes them all off again.
    const engine::Ref<AdsMgr> self(this);
    engine::RewardBasedVideoAd& ad = *rewardBasedVideoAd;
    // Each id must be stored, as it is what Detach later needs to remove this handler.
    _rewardIds.loaded = ad.onAdLoaded.Add([self] {
        if (self) self->HandleRewardVideoLoaded();
    });
    _rewardIds.failed = ad.onAdFailedToLoad.Add([self](const std::string& message) {
        if (self) self->HandleRewardVideoLoadFailed(message);
    });
    _rewardIds.opening = ad.onAdOpening.Add([self] {
        if (self) self->HandleRewardVideoOpend();
    });
    _rewardIds.started = ad.onAdStarted.Add([self] {
        if (self) self->HandleRewardVideoStarted();
    });
    _rewardIds.rewarded = ad.onAdRewarded.Add([self](const engine::AdReward& reward) {
        if (self) self->HandleRewardVideoRewarded(reward);
    });
    _rewardIds.closed = ad.onAdClosed.Add([self] {
        if (self) self->HandleRewardVideoClosed();
    });
    _rewardIds.leftApp = ad.onAdLeavingApplication.Add([self] {
        if (self) self->HandleRewardVideoLeftApp();
    });
}

// Runs once, from start-up. Reloading the same interstitial through _ReqNetworkAds still reports
// through these handlers, but the object created after a show does not.
void AdsMgr::_AttachInterstitial() {
    const engine::Ref<AdsMgr> self(this);
    _interstLoadedId = interstitial->onAdLoaded.Add([self] {
        if (self) self->HandleInterstLoaded();
    });
    _interstFailedId = interstitial->onAdFailedToLoad.Add([self](const std::string& message) {
        if (self) self->HandleInterstLoadFailed(message);
    });
}

// Reloads both network units with one fresh request, whichever of them prompted it. The
// load-failure handlers do not call this, so a failing connection does not set off a loop of
// requests.
void AdsMgr::_ReqNetworkAds() {
    requestNetwork = engine::AdNetwork::BuildRequest();
    if (interstitial) interstitial->LoadAd(requestNetwork);
    if (rewardBasedVideoAd) rewardBasedVideoAd->LoadAd(requestNetwork, m_rewardVideoIDAndroid);
}

// ---- the network's answers

void AdsMgr::HandleInterstLoaded() {
    engine::Log::Info("处理插页式广告已加载事件");
    RaiseLoaded(placementInterst);
}

void AdsMgr::HandleInterstLoadFailed(const std::string& message) {
    engine::Log::Warning("插页式广告加载失败: {}", message);
    RaiseError(message);
}

void AdsMgr::HandleRewardVideoLoaded() {
    engine::Log::Info("激励式广告已加载");
    RaiseLoaded(placementVideo);
}

void AdsMgr::HandleRewardVideoLoadFailed(const std::string& message) {
    engine::Log::Warning("激励式广告加载失败:{}", message);
    RaiseError(message);
}

void AdsMgr::HandleRewardVideoOpend() { engine::Log::Info("激励式广告已被打开"); }

void AdsMgr::HandleRewardVideoStarted() {
    engine::Log::Info("激励式广告已开始播放");
    RaiseStarted();
}

// A video watched to the end passes through here and through the closed handler, so it also
// requests new ads twice. One closed early reaches just the closed handler, yet raises
// OnAdsFinished too, so subscribers cannot tell the two cases apart by the event.
void AdsMgr::HandleRewardVideoRewarded(const engine::AdReward& reward) {
    engine::Log::Info("激励式广告已经奖励了玩家{} {}", reward.amount, reward.type);
    RaiseFinished();
    _ReqNetworkAds();
}

void AdsMgr::HandleRewardVideoClosed() {
    engine::Log::Info("激励式广告已被关闭");
    RaiseFinished();
    _ReqNetworkAds();
}

void AdsMgr::HandleRewardVideoLeftApp() {
    engine::Log::Info("因点击广告而暂离APP");
    _ReqNetworkAds();
}

// ---- the service

bool AdsMgr::_IsServiceRewardAdsReady() {
    // More than a query: it also sets the zone that ShowServiceRewardedAds passes to Show, so it
    // has to run before that call.
    rewardedVideoZone = m_serviceRewardedVideo_PlacemantID;
    return engine::AdService::IsReady(rewardedVideoZone);
}

void AdsMgr::ShowServiceRewardedAds() {
    if (!_IsServiceRewardAdsReady()) return;
    // The result arrives through a callback, by which time the manager may be gone; the reference
    // lets the callback find that out.
    const engine::Ref<AdsMgr> self(this);
    engine::AdService::Show(rewardedVideoZone, [self](engine::ShowResult result) {
        if (self) self->HandleShowServiceResult(result);
    });
}

void AdsMgr::HandleShowServiceResult(engine::ShowResult result) {
    switch (result) {
        case engine::ShowResult::Failed:
            engine::Log::Warning("the ad failed to be shown");
            RaiseError("Ads Fail");
            break;
        // A skipped ad is logged but raises no event, so a subscriber hears neither an error nor a
        // finish.
        case engine::ShowResult::Skipped:
            engine::Log::Info("the ad was skipped before reaching the end");
            break;
        case engine::ShowResult::Finished:
            engine::Log::Info("the ad was successfully shown");
            RaiseFinished();
            break;
    }
}

void AdsMgr::ShowNetworkRewardedAds() {
    // The network stands in only when the service has nothing ready at this second look.
    if (_IsServiceRewardAdsReady()) return;
    if (rewardBasedVideoAd && rewardBasedVideoAd->IsLoaded()) rewardBasedVideoAd->Show();
}

// These shows pass no result callback, so the manager raises no event for them.
void AdsMgr::_ShowServiceVideoAds() {
    if (!engine::AdService::IsReady(m_serviceVideo_PlacemantID)) return;
    engine::AdService::Show(m_serviceVideo_PlacemantID);
    if (engine::AdService::IsReady(m_serviceVideo_PlacemantID)) engine::AdService::Show(m_serviceVideo_PlacemantID);
}

// Uses the same object as the rewarded offer, so its handlers run here as well: a plain video also
// raises the started and finished events and leads to a reload.
void AdsMgr::_ShowNetworkVideoAds() {
    if (rewardBasedVideoAd && rewardBasedVideoAd->IsLoaded()) rewardBasedVideoAd->Show();
}

void AdsMgr::_ShowNetworkInterstAds() {
    if (!interstitial || !interstitial->IsLoaded()) return;
    interstitial->Show();
    // The shown one goes (its card stays up until closed); the new one gets no handlers.
    _interstLoadedId = 0;
    // Both ids belong to the ad being replaced. If they were kept, OnDisable would use them on the
    // new ad's events, where they were never issued.
    _interstFailedId = 0;
    interstitial = std::make_unique<engine::InterstitialAd>(m_interstitialIdAndroid);
    requestNetwork = engine::AdNetwork::BuildRequest();
    interstitial->LoadAd(requestNetwork);
}

void AdsMgr::RequestBanner() {
    // The previous banner is kept, not destroyed: after three requests, two sit in _oldBanners and
    // the third in bannerView.
    if (bannerView) _oldBanners.push_back(std::move(bannerView));
    bannerView = std::make_unique<engine::BannerView>(m_bannerIDAndroid, engine::AdSize::SmartBanner,
                                                      engine::AdPosition::Bottom);
    requestNetwork = engine::AdNetwork::BuildRequest();
    bannerView->LoadAd(requestNetwork);
}

// ---- public shows

// One video: the service's when it has one ready, otherwise the network's. The two requests one after
// the other would show both, for the service's placement is no longer ready once its video is up.
void AdsMgr::ShowRewardVideoAds() {
    if (_IsServiceRewardAdsReady()) {
        ShowServiceRewardedAds();
    } else {
        ShowNetworkRewardedAds();
    }
}

// Not a choice between the two as in ShowRewardVideoAds: the service is asked first, then the
// network, each showing what it has ready.
void AdsMgr::ShowVideoAds() {
    _ShowServiceVideoAds();
    _ShowNetworkVideoAds();
}

void AdsMgr::ShowInterstAds(bool /*thirdNetwork*/) { _ShowNetworkInterstAds(); }

void AdsMgr::ShowNetworkBannerADS() { RequestBanner(); }

void AdsMgr::CheckAdsEvents(int state) {
    // Entries are taken by reference so that their counts last between reports. Several entries
    // may share a state, and each counts and fires by itself.
    for (AdEvent& e : adsEvents) {
        if (e.state != state) continue;
        ++e.calls;
        // With every at 3, the ad comes on reports 3, 6 and 9. Zero is tested first because the
        // remainder would divide by it; such an entry counts but shows nothing.
        if (e.every != 0 && e.calls % e.every == 0) ShowAdByType(static_cast<EAdType>(e.adType));
    }
}

void AdsMgr::ShowAdByType(EAdType adType) {
    switch (adType) {
        case EAdType::Video:
            _ShowServiceVideoAds();
            _ShowNetworkVideoAds();
            break;
        case EAdType::Interst:
            _ShowNetworkInterstAds();
            break;
        // Takes RewardVideo and also any configured number outside the enum, since CheckAdsEvents
        // casts without a range check.
        default:
            ShowRewardVideoAds();
            break;
    }
}

// ---- end

void AdsMgr::OnDisable() {
    if (interstitial) {
        Detach(interstitial->onAdLoaded, _interstLoadedId);
        Detach(interstitial->onAdFailedToLoad, _interstFailedId);
    }
    // Only the load handlers come off here. The playback ones stay until OnDestroy, so a video
    // that ends while the manager is disabled is still reported and followed by a new request.
    if (rewardBasedVideoAd) {
        Detach(rewardBasedVideoAd->onAdLoaded, _rewardIds.loaded);
        Detach(rewardBasedVideoAd->onAdFailedToLoad, _rewardIds.failed);
    }
}

void AdsMgr::OnDestroy() {
    if (bannerView) bannerView->Destroy();
    _DetachRewardVideo();
}

void AdsMgr::_DetachRewardVideo() {
    // The pointer is still null if start-up never reached the network, and then there is nothing
    // to detach.
    if (!rewardBasedVideoAd) return;
    engine::RewardBasedVideoAd& ad = *rewardBasedVideoAd;
    Detach(ad.onAdLoaded, _rewardIds.loaded);
    Detach(ad.onAdFailedToLoad, _rewardIds.failed);
    Detach(ad.onAdOpening, _rewardIds.opening);
    Detach(ad.onAdStarted, _rewardIds.started);
    Detach(ad.onAdRewarded, _rewardIds.rewarded);
    Detach(ad.onAdClosed, _rewardIds.closed);
    Detach(ad.onAdLeavingApplication, _rewardIds.leftApp);
}

void AdsMgr::RegisterDump() {
    // The callback captures no manager, so the section can be registered and read without one.
    engine::Automation::Get().SetSection("ads", [] { return engine::Ads::Dump(); });
}

}  // namespace Mornel
