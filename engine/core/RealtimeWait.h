#pragma once
// A wait of some seconds of real time, for step routines written as small state machines ticked each
// frame. It follows Time::realtimeSinceStartup(): the time scale does not stretch it, and headless
// runs advance it by exactly one frame's time per frame, so a wait ends at the same frame every run.
//
//   case Step::Look:
//       _bar->SetValue(_load->progress());
//       _wait.Start(m_waitTimeSecs);
//       _step = Step::Wait;
//       break;
//   case Step::Wait:
//       if (_wait.Done()) _step = Step::Look;
//       break;
#include "engine/core/Time.h"

namespace engine {

class RealtimeWait {
public:
    RealtimeWait() = default;
    explicit RealtimeWait(double seconds) { Start(seconds); }

    // Starts (or starts again) a wait of `seconds` from now; a negative wait is no wait.
    void Start(double seconds) {
        _until = Time::realtimeSinceStartup() + (seconds > 0 ? seconds : 0);
        _started = true;
    }
    // Forgets the wait: Done() is true again.
    void Cancel() { _started = false; }

    // True once the seconds have passed, and when no wait was started.
    bool Done() const { return !_started || Time::realtimeSinceStartup() + kSlack >= _until; }
    // A wait that was started and has not yet passed.
    bool waiting() const { return !Done(); }
    // Real seconds still to wait, 0 when done.
    double remaining() const { return Done() ? 0 : _until - Time::realtimeSinceStartup(); }

private:
    // Frame times add up in float steps: 90 frames of 1/60 s must count as 1.5 s.
    static constexpr double kSlack = 1e-6;
    double _until = 0;
    bool _started = false;
};

}  // namespace engine
