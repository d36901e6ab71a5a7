/*
 * Advances game and real time together; at scale 0.5, a 0.02 s frame adds 0.01 s of game time.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::Advance(float realDelta) {
    // Neither clock may run backwards.
    if (realDelta < 0) realDelta = 0;
    _unscaledDelta = realDelta;
    _realtime += realDelta;
    _deltaTime = realDelta * _timeScale;
    _time += _deltaTime;
    ++_frameCount;
}

void Time::Reset() {
    _time = 0;
    _deltaTime = 0;
    _timeScale = 1;
    _realtime = 0;
    _unscaledDelta = 0;
    _frameCount = 0;
}

}  // namespace engine
