#pragma once
// How the ad stand-ins behave and the identifiers they answer to. The identifiers are our own house
// values, nothing secret: the scene copies them into the ads manager's fields.
#include <cstdint>
#include <string>

namespace engine {

struct AppConfig;

struct AdsSettings {
    // identifiers
    std::string serviceGameId = "flockup-house-service";
    std::string serviceRewardedPlacement = "rewardedVideo";  // not skippable in spirit: pays at the end
    std::string serviceVideoPlacement = "video";             // a plain video
    std::string networkAppId = "flockup-house-network";
    std::string interstitialUnit = "flockup-house-interstitial";
    std::string bannerUnit = "flockup-house-banner";
    std::string rewardedUnit = "flockup-house-rewarded";

    // behaviour
    float fill = 1.0f;          // chance that a load has an ad, 0..1
    bool fail = false;          // every load fails (the network reports an error, the service stays empty)
    std::uint64_t seed = 0xad5;  // of the stand-ins' own random stream
    // Seconds, counted in unscaled game time (frames headless).
    float loadSeconds = 0.5f;           // a network load answers after this long
    float serviceLoadSeconds = 1.0f;    // a service placement gets ready after this long
    float serviceRetrySeconds = 10.0f;  // a placement left without an ad tries again after this long
    float videoSeconds = 5.0f;          // the countdown of a (rewarded) video
    float interstitialSeconds = 3.0f;   // the countdown of an interstitial
    std::string rewardType = "coins";
    double rewardAmount = 1;

    // The command line's choices (--ads-fill, --ads-fail) over the defaults; the seed follows the
    // run's seed, so call this after the shared generator has been seeded.
    static AdsSettings FromConfig(const AppConfig& config);
};

}  // namespace engine
