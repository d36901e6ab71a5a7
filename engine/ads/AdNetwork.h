#pragma once
// Stand-in for the mobile ad network: started once with an app id, it builds ad requests and loads
// the units (InterstitialAd, RewardBasedVideoAd, BannerView). A load answers loadSeconds later,
// from the frame hook: loaded when the fill draw finds an ad, otherwise failed-to-load with the
// network's message ("No fill"; "Internal error" with --ads-fail). A load that cannot start (the
// network not started, an invalid request, no unit id) fails the same way, also from the frame hook.
#include "engine/ads/AdTypes.h"

#include <functional>
#include <string>

namespace engine {

class AdNetwork {
public:
    static constexpr const char* kNoFill = "No fill";
    static constexpr const char* kInternalError = "Internal error";
    static constexpr const char* kInvalidRequest = "Invalid request";
    static constexpr const char* kNotStarted = "The ad network has not been started";

    // Starts the network; again with the network running changes nothing.
    static void Initialize(std::string appId);
    static bool isInitialized();
    static const std::string& appId();
    // A new request; each one is numbered.
    static AdRequest BuildRequest();
    // Not started, requests numbered from 1 again (Ads::Reset).
    static void Reset();

    // inside the stand-ins: one load of a unit for `owner`, answered later through one of the two.
    static void Load(const void* owner, const AdRequest& request, const std::string& unitId,
                     std::function<void()> loaded, std::function<void(const std::string& message)> failed);
};

}  // namespace engine
