/*
 * Takes two placements through a cycle of loading, ready, showing and loading again, and reports
 * how each show ended. Initialize starts the loads, Show opens an overlay card, and that card's
 * closed handler starts the next load. Delayed steps hold a placement's index and look it up again
 * when they run. The address of the single static State is the owner of the scheduler jobs and
 * cards, which lets Reset cut them all off at once.
 */
#include "engine/ads/AdService.h"

#include "engine/ads/Ads.h"
#include "engine/core/Log.h"

#include <vector>

namespace engine {
namespace {

struct Placement {
    std::string id;
    AdOverlay::Style style;
    // Empty covers both a placement waiting for a retry and one whose loads are set to fail.
    enum class State { Empty, Loading, Ready, Showing } state = State::Empty;
};

struct State {
    bool initialized = false;
    bool testMode = false;
    std::string gameId;
    std::vector<Placement> placements;
};

State& S() {
    static State s;
    return s;
}

// If both settings hold the same id, the first placement answers. The pointer is good until the
// list is replaced.
Placement* Find(std::string_view id) {
    for (Placement& p : S().placements) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

void Load(size_t index) {
    State& s = S();
    Placement& p = s.placements[index];
    if (Ads::settings().fail) {
        // No retry is queued on this path.
        p.state = Placement::State::Empty;
        Log::Warning("ad service: placement {} cannot load an ad (loads fail)", p.id);
        return;
    }
    p.state = Placement::State::Loading;
    Ads::scheduler().After(&s, Ads::settings().serviceLoadSeconds, [index] {
        Placement& placement = S().placements[index];
        // The draw happens when the delay has passed, not when the load starts.
        if (Ads::DrawFill()) {
            placement.state = Placement::State::Ready;
            Log::Info("ad service: placement {} is ready", placement.id);
            return;
        }
        placement.state = Placement::State::Empty;
        Log::Info("ad service: no ad for placement {}, trying again in {} s", placement.id,
                  Ads::settings().serviceRetrySeconds);
        // The retry goes through Load and so waits the load delay too: with a retry of 5 seconds
        // and a load of 1, the draws are 6 seconds apart. It also looks at the fail setting
        // afresh.
        Ads::scheduler().After(&S(), Ads::settings().serviceRetrySeconds, [index] { Load(index); });
    });
}

// The result is posted, so the caller's handler never runs inside its own call to Show. Without a
// handler only the warning remains.
void Fail(std::string_view why, AdService::ResultCallback callback) {
    Log::Warning("ad service: {}", why);
    if (callback) Ads::scheduler().Post(&S(), [callback = std::move(callback)] { callback(ShowResult::Failed); });
}

}  // namespace

const char* ToString(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "?";
}

void AdService::Initialize(std::string gameId, bool testMode) {
    State& s = S();
    // The first game id and test mode stay in force. An empty id returns before the flag is set,
    // so a later call can still start the service.
    if (s.initialized) return;
    if (gameId.empty()) {
        Log::Warning("ad service: cannot start without a game id");
        return;
    }
    s.initialized = true;
    s.gameId = std::move(gameId);
    s.testMode = testMode;
    const AdsSettings& settings = Ads::settings();
    // The list is complete before any load begins, because loads refer to it by index.
    s.placements = {{settings.serviceRewardedPlacement, AdOverlay::Style::RewardedVideo},
                    {settings.serviceVideoPlacement, AdOverlay::Style::Video}};
    Log::Info("ad service: started for game {}{}", s.gameId, testMode ? " in test mode" : "");
    for (size_t i = 0; i < s.placements.size(); ++i) Load(i);
}

bool AdService::isInitialized() { return S().initialized; }
bool AdService::testMode() { return S().testMode; }
const std::string& AdService::gameId() { return S().gameId; }

bool AdService::IsReady(std::string_view placementId) {
    const Placement* p = S().initialized ? Find(placementId) : nullptr;
    return p && p->state == Placement::State::Ready;
}

void AdService::Show(std::string_view placementId) { Show(placementId, nullptr); }

void AdService::Show(std::string_view placementId, ResultCallback callback) {
    State& s = S();
    if (!s.initialized) return Fail(fmt::format("cannot show {}: the service has not been started", placementId), std::move(callback));
    Placement* p = Find(placementId);
    if (!p) return Fail(fmt::format("cannot show {}: there is no such placement", placementId), std::move(callback));
    if (p->state != Placement::State::Ready) {
        return Fail(fmt::format("cannot show {}: no ad is ready", placementId), std::move(callback));
    }
    // Set before the card opens, so another show of this placement fails until the card closes and
    // a new load succeeds.
    p->state = Placement::State::Showing;
    const size_t index = static_cast<size_t>(p - s.placements.data());
    Ads::CountShow();
    Log::Info("ad service: showing {}", p->id);
    AdOverlay::CardCallbacks callbacks;
    callbacks.closed = [index, callback = std::move(callback)](bool watched) {
        State& state = S();
        // The overlay may already have moved this handler into its list of actions when Reset
        // runs, where Detach cannot reach it; the list is then empty and the index out of range.
        if (index >= state.placements.size()) return;
        Log::Info("ad service: {} closed {}", state.placements[index].id, watched ? "after the end" : "before the end");
        // Loading first means the handler already sees the placement out of its showing state.
        Load(index);
        if (callback) callback(watched ? ShowResult::Finished : ShowResult::Skipped);
    };
    Ads::overlay().Open(&s, p->style, Ads::settings().videoSeconds, s.testMode, std::move(callbacks));
}

// Reads the placements, not the overlay, so a card opened by another owner does not count.
bool AdService::isShowing() {
    for (const Placement& p : S().placements) {
        if (p.state == Placement::State::Showing) return true;
    }
    return false;
}

void AdService::Reset() {
    State& s = S();
    // Jobs and handlers are cut off before the state is cleared, since they index into its
    // placements. An open card stays up but reports to nobody.
    Ads::scheduler().Forget(&s);
    Ads::overlay().Detach(&s);
    s = State{};
}

}  // namespace engine
