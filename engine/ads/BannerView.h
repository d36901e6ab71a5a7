#pragma once
// Stand-in for the network's banner: a strip of our own along the bottom (or top) of the screen,
// shown once its load has an ad. Events come from the frame hook: loaded or failed-to-load after a
// load; leaving-application when the player taps it (the tap does not reach the UI beneath).
// Destroying it (or Destroy) takes it off the screen.
#include "engine/ads/AdTypes.h"
#include "engine/core/Event.h"

#include <memory>
#include <string>

namespace engine {

class BannerView {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    bool isLoaded() const { return _banner != 0; }
    // Loaded, not hidden and not destroyed: on screen.
    bool isVisible() const;
    const std::string& unitId() const { return _unitId; }
    AdSize size() const { return _size; }
    AdPosition position() const { return _position; }

    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;
    Event<> onAdLeavingApplication;

private:
    std::string _unitId;
    AdSize _size;
    AdPosition _position;
    int _banner = 0;  // on the overlay, once loaded
    bool _hidden = false;
    bool _loading = false;
    bool _destroyed = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace engine
