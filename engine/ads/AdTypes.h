#pragma once
// Plain values of the ad stand-ins: what a load is asked with, what a watched video pays, where a
// banner sits, how a show of the ad service ended.
#include <string>

namespace engine {

// One ad request, built by AdNetwork::BuildRequest. A default-made request is not valid.
struct AdRequest {
    int serial = 0;
    bool valid() const { return serial > 0; }
};

// What the network's rewarded video pays when it has been watched to the end.
struct AdReward {
    std::string type;
    double amount = 0;
};

// Banner sizes in the network's density-independent points.
enum class AdSize { Banner, LargeBanner, SmartBanner };  // 320 × 50, 320 × 100, screen wide × 50
enum class AdPosition { Top, Bottom };

// How a show of the ad service ended, with the numbers the service gives them.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* ToString(ShowResult result);

}  // namespace engine
