/*
 * Keeps one state for the whole process and turns each load into a single answer queued on the
 * scheduler owned by Ads. Initialize has to succeed before Load can do more than refuse. The
 * outcome is chosen when the delay ends, from the settings of that moment.
 */
#include "engine/ads/AdNetwork.h"

#include "engine/ads/Ads.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
struct State {
    bool initialized = false;
    std::string appId;
    int requests = 0;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void AdNetwork::Initialize(std::string appId) {
    State& s = S();
    if (s.initialized) return;
    // Leaves initialized false, so a later call with an id can still start the network.
    if (appId.empty()) {
        Log::Warning("ad network: cannot start without an app id");
        return;
    }
    s.initialized = true;
    s.appId = std::move(appId);
    Log::Info("ad network: started for app {}", s.appId);
}

bool AdNetwork::isInitialized() { return S().initialized; }
const std::string& AdNetwork::appId() { return S().appId; }
AdRequest AdNetwork::BuildRequest() { return AdRequest{++S().requests}; }
void AdNetwork::Reset() { S() = State{}; }

void AdNetwork::Load(const void* owner, const AdRequest& request, const std::string& unitId,
                     std::function<void()> loaded, std::function<void(const std::string&)> failed) {
    // The first failed check gives the message; empty means the load may go ahead.
    std::string refusal;
    if (!S().initialized) {
        refusal = kNotStarted;
    } else if (!request.valid()) {
        refusal = kInvalidRequest;
    } else if (unitId.empty()) {
        refusal = fmt::format("{}: no ad unit id", kInvalidRequest);
    }
    AdScheduler& scheduler = Ads::scheduler();
    if (!refusal.empty()) {
        // Posted rather than called, so failed does not run inside the caller's Load.
        scheduler.Post(owner, [failed = std::move(failed), refusal] { failed(refusal); });
        return;
    }
    scheduler.After(owner, Ads::settings().loadSeconds,
                    [loaded = std::move(loaded), failed = std::move(failed)] {
                        // Tested first, so a forced failure uses up no fill draw.
                        if (Ads::settings().fail) {
                            failed(kInternalError);
                        } else if (Ads::DrawFill()) {
                            loaded();
                        } else {
                            failed(kNoFill);
                        }
                    });
}

}  // namespace engine
