#pragma once
// Frame time and real time. The app advances both once per frame; headless runs advance them by
// exactly 1/60 s per frame, so every clock follows the frames and a run replays exactly.
namespace engine {

class Time {
public:
    // game time: scaled by timeScale
    static float time() { return static_cast<float>(_time); }
    static double timeAsDouble() { return _time; }
    static float deltaTime() { return _deltaTime; }
    static float timeScale() { return _timeScale; }
    static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }

    // real time: not affected by the time scale
    static double realtimeSinceStartup() { return _realtime; }
    static float unscaledDeltaTime() { return _unscaledDelta; }

    static long frameCount() { return _frameCount; }
    // The fixed physics step, seconds.
    static float fixedDeltaTime() { return _fixedDelta; }
    static void SetFixedDeltaTime(float dt) { _fixedDelta = dt; }

    // Called by the frame loop at the start of each frame with the real seconds that passed.
    static void Advance(float realDelta);
    // Back to program start (tests).
    static void Reset();

private:
    static inline double _time = 0;
    static inline float _deltaTime = 0;
    static inline float _timeScale = 1;
    static inline double _realtime = 0;
    static inline float _unscaledDelta = 0;
    static inline long _frameCount = 0;
    static inline float _fixedDelta = 1.0f / 60.0f;
};

}  // namespace engine
