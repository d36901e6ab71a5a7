#pragma once
// Stand-in for the network's rewarded video, a single object for the whole app. Load it with a
// request and a unit id; show it once it is loaded (a show uses the loaded ad up). Events come from
// the frame hook, for one show always in this order: opening and started right after the show;
// rewarded (with AdsSettings' reward) when the countdown ends; closed when the player closes the
// card. Closing before the end gives closed without rewarded. "Learn more" gives
// leaving-application and leaves the card up. A load may run while the card is up; a load asked for
// while one runs is answered by that one.
#include "engine/ads/AdTypes.h"
#include "engine/core/Event.h"

#include <string>

namespace engine {

class RewardBasedVideoAd {
public:
    static RewardBasedVideoAd& Instance();

    void LoadAd(const AdRequest& request, std::string unitId);
    bool IsLoaded() const { return _loaded; }
    void Show();
    // Its card is up.
    bool isShowing() const { return _showing; }
    const std::string& unitId() const { return _unitId; }

    Event<> onAdLoaded;
    Event<const std::string&> onAdFailedToLoad;
    Event<> onAdOpening;
    Event<> onAdStarted;
    Event<const AdReward&> onAdRewarded;
    Event<> onAdClosed;
    Event<> onAdLeavingApplication;

    // Nothing loaded or loading and every handler removed (Ads::Reset).
    void Reset();

private:
    RewardBasedVideoAd() = default;
    std::string _unitId;
    bool _loading = false;
    bool _loaded = false;
    bool _showing = false;
};

}  // namespace engine
