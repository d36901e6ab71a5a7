#pragma once
// The local stand-ins for the two advertising services: the ad service (AdService) and the ad
// network (AdNetwork, InterstitialAd, RewardBasedVideoAd, BannerView). They behave like the real
// kind without a network: loads answer after a short delay, a show puts our own full-screen house
// card over everything, and every event reaches its handlers on the main thread, from the frame
// hook, never from inside the call that caused it.
//
// Ads is their shared part: the settings, the frame hook, the overlay and the counters that a state
// dump reports. Install once at start-up (after the shared generator is seeded) and again after a
// World::Reset, which removes the frame hook's object.
#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdScheduler.h"
#include "engine/ads/AdsSettings.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Ads {
public:
    // set-up
    // Takes the settings, seeds the stand-ins' own random stream from them, and hooks into the frame
    // (a component on an object that survives scene loads), the pointer input and the drawing (an
    // overlay after the UI). Installing again keeps loads, cards and counters.
    static void Install(const AdsSettings& settings);
    // Back to nothing: no loads, no cards, no handlers on the rewarded video, counters at zero, the
    // services uninitialised, the default settings (tests).
    static void Reset();
    static const AdsSettings& settings();

    // The frame hook: the stand-ins' clock advances by `seconds` (unscaled), taps on the overlay are
    // acted on, the card counts down, and the loads and events now due are delivered.
    static void Pump(float seconds);

    // reporting (the state dump's "ads")
    // The ads manager notes each event it raises ("OnAdsLoaded", "PlacementVideo" is noted as
    // "OnAdsLoaded:PlacementVideo").
    static void NoteEvent(std::string_view event, std::string_view argument = {});
    // Full-screen ads shown so far (service and network, interstitials included; banners not).
    static int shownCount();
    static const std::vector<std::string>& events();
    // {"shown": n, "events": [...]}.
    static nlohmann::json Dump();

    // the screen
    static AdOverlay& overlay();
    // A full-screen ad is up: it takes every pointer event.
    static bool showing();

    // inside the stand-ins
    static AdScheduler& scheduler();
    static void CountShow();
    // One draw of the stand-ins' stream against the fill rate: does this load find an ad.
    static bool DrawFill();
};

}  // namespace engine
