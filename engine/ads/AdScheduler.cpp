#include "engine/ads/AdScheduler.h"

#include <algorithm>

namespace engine {
namespace {
// A clock summed from frame times may fall a hair short of a due time.
constexpr double kDueEpsilon = 1e-6;
}  // namespace

void AdScheduler::After(const void* owner, float seconds, std::function<void()> job) {
    _jobs.push_back({_now + (seconds > 0 ? seconds : 0), ++_order, owner, std::move(job)});
}

void AdScheduler::Forget(const void* owner) {
    auto gone = [owner](const Job& j) { return j.owner == owner; };
    _jobs.erase(std::remove_if(_jobs.begin(), _jobs.end(), gone), _jobs.end());
    // A job of this owner may be due in the pump now running: it must not run either.
    for (Job& j : _due) {
        if (j.owner == owner) j.run = nullptr;
    }
}

bool AdScheduler::HasJobs(const void* owner) const {
    return std::any_of(_jobs.begin(), _jobs.end(), [owner](const Job& j) { return j.owner == owner; });
}

void AdScheduler::Pump(double seconds) {
    if (seconds > 0) _now += seconds;
    if (_jobs.empty()) return;
    const double now = _now + kDueEpsilon;
    _due.clear();
    for (Job& j : _jobs) {
        if (j.due <= now) _due.push_back(std::move(j));
    }
    if (_due.empty()) return;
    _jobs.erase(std::remove_if(_jobs.begin(), _jobs.end(), [now](const Job& j) { return j.due <= now; }), _jobs.end());
    std::sort(_due.begin(), _due.end(),
              [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    // Index, not iterator: Forget may clear entries while a job runs; nothing adds to _due.
    for (size_t i = 0; i < _due.size(); ++i) {
        std::function<void()> run = std::move(_due[i].run);
        if (run) run();
    }
    _due.clear();
}

void AdScheduler::Reset(std::uint64_t seed) {
    _jobs.clear();
    _due.clear();
    _now = 0;
    _order = 0;
    _random.Seed(seed);
}

}  // namespace engine
