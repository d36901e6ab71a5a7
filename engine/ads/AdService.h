#pragma once
// Stand-in for the engine's own ad service: videos by placement id. Placements answer to the ids of
// AdsSettings (serviceRewardedPlacement, serviceVideoPlacement); any other id is never ready.
//
// After Initialize each placement loads: it is ready serviceLoadSeconds later when the fill draw
// finds an ad, and tries again serviceRetrySeconds later when it does not (with --ads-fail it stays
// empty). A shown placement is not ready until its next load, which starts when its card closes.
// Show opens the card; closing it after the countdown reports Finished, before it Skipped; a show of
// a placement that is not ready (or of any placement while the service is not initialised) reports
// Failed. Results arrive from the frame hook.
#include "engine/ads/AdTypes.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class AdService {
public:
    using ResultCallback = std::function<void(ShowResult)>;

    // Starts the service for a game id; again with the service running changes nothing.
    static void Initialize(std::string gameId, bool testMode);
    static bool isInitialized();
    static bool testMode();
    static const std::string& gameId();

    static bool IsReady(std::string_view placementId);
    static void Show(std::string_view placementId);
    static void Show(std::string_view placementId, ResultCallback callback);
    // One of its cards is up.
    static bool isShowing();

    // Uninitialised, nothing loading (Ads::Reset).
    static void Reset();
};

}  // namespace engine
