/*
 * Turns a successful load into a strip on the shared overlay and passes the overlay's taps on as
 * events. LoadAd hands two callbacks to AdNetwork, and the first success creates the strip. Show
 * and Hide record a wish that also holds before there is a strip. Destroy ends the object's use
 * for good.
 */
#include "engine/ads/BannerView.h"

#include "engine/ads/AdNetwork.h"
#include "engine/ads/Ads.h"
#include "engine/core/Log.h"

namespace engine {

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : _unitId(std::move(unitId)), _size(size), _position(position) {}

BannerView::~BannerView() {
    *_alive = false;
    Destroy();
}

void BannerView::LoadAd(const AdRequest& request) {
    if (_destroyed) {
        Log::Warning("ad network: banner {} was destroyed and cannot load", _unitId);
        return;
    }
    if (_loading) return;
    _loading = true;
    std::weak_ptr<bool> alive = _alive;
    AdNetwork::Load(
        this, request, _unitId,
        [this, alive] {
            if (alive.expired()) return;
            _loading = false;
            // Later loads keep the strip they find, so repeated loading does not stack banners.
            if (!_banner) {
                AdOverlay::BannerCallbacks callbacks;
                callbacks.clicked = [this, alive] {
                    if (!alive.expired()) onAdLeavingApplication.Invoke();
                };
                _banner = Ads::overlay().AddBanner(this, _size, _position, std::move(callbacks));
            }
            // A Hide made while the load was running takes effect here.
            Ads::overlay().SetBannerVisible(_banner, !_hidden);
            Log::Info("ad network: banner {} loaded", _unitId);
            onAdLoaded.Invoke();
        },
        [this, alive](const std::string& message) {
            if (alive.expired()) return;
            _loading = false;
            Log::Info("ad network: banner {} failed to load: {}", _unitId, message);
            onAdFailedToLoad.Invoke(message);
        });
}

void BannerView::Show() {
    _hidden = false;
    if (_banner) Ads::overlay().SetBannerVisible(_banner, true);
}

void BannerView::Hide() {
    _hidden = true;
    if (_banner) Ads::overlay().SetBannerVisible(_banner, false);
}

bool BannerView::isVisible() const { return _banner && Ads::overlay().bannerVisible(_banner); }

void BannerView::Destroy() {
    Ads::scheduler().Forget(this);
    if (_banner) Ads::overlay().RemoveBanner(_banner);
    // The zeroed handle makes isLoaded and isVisible false and lets the destructor's second
    // Destroy skip the removal.
    _banner = 0;
    _destroyed = true;
    _loading = false;
}

}  // namespace engine
