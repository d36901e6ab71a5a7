/*
 * Drives the app's one rewarded video from load to reward to close. LoadAd fills the _loaded gate,
 * Show spends it and opens a card, and the card's callbacks raise the reward and close events.
 * Reset returns the object to its empty state and, unlike the other ad units' Destroy, leaves it
 * usable.
 */
#include "engine/ads/RewardBasedVideoAd.h"

#include "engine/ads/AdNetwork.h"
#include "engine/ads/Ads.h"
#include "engine/core/Log.h"

namespace engine {

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    // Lives until the program exits, which is why the callbacks capture plain this without a
    // liveness check.
    static RewardBasedVideoAd ad;
    return ad;
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, std::string unitId) {
    // The unit id of this second request is dropped, and unitId() keeps naming the running load.
    if (_loading) return;  // the load under way answers this one too
    _loading = true;
    _loaded = false;  // a new load replaces the ad it had
    _unitId = std::move(unitId);
    AdNetwork::Load(
        this, request, _unitId,
        [this] {
            _loading = false;
            _loaded = true;
            Log::Info("ad network: rewarded video {} loaded", _unitId);
            onAdLoaded.Invoke();
        },
        [this](const std::string& message) {
            _loading = false;
            Log::Info("ad network: rewarded video {} failed to load: {}", _unitId, message);
            onAdFailedToLoad.Invoke(message);
        });
}

void RewardBasedVideoAd::Show() {
    if (!_loaded) {
        Log::Warning("ad network: the rewarded video is not loaded yet");
        return;
    }
    _loaded = false;
    _showing = true;
    Ads::CountShow();
    Log::Info("ad network: showing rewarded video {}", _unitId);
    // One task raises both events, which fixes their order.
    Ads::scheduler().Post(this, [this] {
        onAdOpening.Invoke();
        onAdStarted.Invoke();
    });
    AdOverlay::CardCallbacks callbacks;
    callbacks.countdownEnded = [this] {
        // Read when the countdown ends, so the reward follows the settings of that moment, not of
        // the show.
        const AdsSettings& settings = Ads::settings();
        onAdRewarded.Invoke(AdReward{settings.rewardType, settings.rewardAmount});
    };
    callbacks.closed = [this](bool) {
        // Cleared first, so a close handler already sees isShowing() as false.
        _showing = false;
        Log::Info("ad network: rewarded video closed");
        onAdClosed.Invoke();
    };
    callbacks.learnMore = [this] { onAdLeavingApplication.Invoke(); };
    Ads::overlay().Open(this, AdOverlay::Style::RewardedVideo, Ads::settings().videoSeconds, false,
                        std::move(callbacks));
}

void RewardBasedVideoAd::Reset() {
    Ads::scheduler().Forget(this);
    Ads::overlay().Detach(this);
    _unitId.clear();
    _loading = false;
    _loaded = false;
    _showing = false;
    onAdLoaded.RemoveAll();
    onAdFailedToLoad.RemoveAll();
    onAdOpening.RemoveAll();
    onAdStarted.RemoveAll();
    onAdRewarded.RemoveAll();
    onAdClosed.RemoveAll();
    onAdLeavingApplication.RemoveAll();
}

}  // namespace engine
