#pragma once
// Stand-in for the network's interstitial unit: load it with a request, show it once it is loaded.
// A show uses the loaded ad up: load again for the next one. A load asked for while one runs is
// answered by that one; a load of a loaded unit replaces its ad (not loaded until it answers).
// Events come from the frame hook: loaded or failed-to-load (with the network's message) after a
// load; opening at the show; closed when the player closes the card; leaving-application when the
// player taps "learn more".
// Destroying the unit (or Destroy) drops its pending load and silences a card it has up.
#include "engine/ads/AdTypes.h"
#include "engine/core/Event.h"

#include <memory>
#include <string>

namespace engine {

class InterstitialAd {
public:
    explicit InterstitialAd(std::string unitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return _loaded; }
    void Show();
    void Destroy();
    const std::string& unitId() const { return _unitId; }

    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;
    Event<> onAdOpening;
    Event<> onAdClosed;
    Event<> onAdLeavingApplication;

private:
    std::string _unitId;
    bool _loading = false;
    bool _loaded = false;
    bool _destroyed = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace engine
