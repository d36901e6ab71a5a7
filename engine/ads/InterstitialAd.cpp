/*
 * Runs one full-screen ad through load, show and close, with _loaded as the gate between LoadAd
 * and Show. AdNetwork answers a load through callbacks, and the overlay's card reports closing and
 * taps through others. The callbacks hold a weak reference to _alive and do nothing once the
 * object is gone. Destroy is final: later loads are refused.
 */
#include "engine/ads/InterstitialAd.h"

#include "engine/ads/AdNetwork.h"
#include "engine/ads/Ads.h"
#include "engine/core/Log.h"

namespace engine {

InterstitialAd::InterstitialAd(std::string unitId) : _unitId(std::move(unitId)) {}

InterstitialAd::~InterstitialAd() {
    *_alive = false;
    Destroy();
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    if (_destroyed) {
        Log::Warning("ad network: interstitial {} was destroyed and cannot load", _unitId);
        return;
    }
    if (_loading) return;  // the load under way answers this one too
    _loading = true;
    _loaded = false;  // a new load replaces the ad it had
    std::weak_ptr<bool> alive = _alive;
    AdNetwork::Load(
        this, request, _unitId,
        [this, alive] {
            if (alive.expired()) return;
            _loading = false;
            _loaded = true;
            Log::Info("ad network: interstitial {} loaded", _unitId);
            onAdLoaded.Invoke();
        },
        [this, alive](const std::string& message) {
            if (alive.expired()) return;
            _loading = false;
            Log::Info("ad network: interstitial {} failed to load: {}", _unitId, message);
            onAdFailedToLoad.Invoke(message);
        });
}

void InterstitialAd::Show() {
    if (!_loaded) {
        Log::Warning("ad network: interstitial {} is not loaded yet", _unitId);
        return;
    }
    // Spent before the card opens, so a second Show without a new load only logs a warning.
    _loaded = false;
    Ads::CountShow();
    Log::Info("ad network: showing interstitial {}", _unitId);
    std::weak_ptr<bool> alive = _alive;
    // Posted rather than invoked here, so handlers do not run inside the caller's Show.
    Ads::scheduler().Post(this, [this, alive] {
        if (!alive.expired()) onAdOpening.Invoke();
    });
    AdOverlay::CardCallbacks callbacks;
    // The flag is ignored: closing raises the same event whether or not the countdown had ended.
    callbacks.closed = [this, alive](bool) {
        if (alive.expired()) return;
        Log::Info("ad network: interstitial {} closed", _unitId);
        onAdClosed.Invoke();
    };
    callbacks.learnMore = [this, alive] {
        if (!alive.expired()) onAdLeavingApplication.Invoke();
    };
    Ads::overlay().Open(this, AdOverlay::Style::Interstitial, Ads::settings().interstitialSeconds, false,
                        std::move(callbacks));
}

void InterstitialAd::Destroy() {
    Ads::scheduler().Forget(this);
    // Keeps the card's later callbacks from reaching this object.
    Ads::overlay().Detach(this);
    _destroyed = true;
    _loading = false;
    _loaded = false;
}

}  // namespace engine
