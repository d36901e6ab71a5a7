#pragma once
// Inside the ad stand-ins: their own clock, the jobs waiting on it (loads that answer later, events
// queued for the next frame) and their own random stream. Jobs run only from Pump, which the frame
// hook calls once per frame on the main thread; a job added while jobs run waits for the next pump.
#include "engine/core/RandomStream.h"

#include <functional>
#include <vector>

namespace engine {

class AdScheduler {
public:
    // Runs `job` `seconds` from now (0: at the next pump), on behalf of `owner`.
    void After(const void* owner, float seconds, std::function<void()> job);
    void Post(const void* owner, std::function<void()> job) { After(owner, 0, std::move(job)); }
    // Drops every job of `owner` (it is going away).
    void Forget(const void* owner);
    bool HasJobs(const void* owner) const;

    // Advances the clock and runs the jobs now due, earliest first, then in the order added.
    void Pump(double seconds);
    double now() const { return _now; }

    RandomStream& random() { return _random; }
    // Everything dropped, the clock back at 0, the stream seeded anew.
    void Reset(std::uint64_t seed);

private:
    struct Job {
        double due;
        long order;
        const void* owner;
        std::function<void()> run;
    };
    std::vector<Job> _jobs, _due;
    double _now = 0;
    long _order = 0;
    RandomStream _random;
};

}  // namespace engine
