#pragma once
// The summary of one played run for the level report (the --report flag): it watches the first run
// of the process, whoever plays it (the game's own player or a script), and when the run has ended
// (a death, or a finish once its payout has landed) appends one JSON line to the report file and ends
// the program. A run still under way when the program stops is written as "timeout".
//
// The line: level, seed, result ("pass", "cloud" for an obstacle ahead, "fall" for the kill zone,
// "timeout"), the game seconds from the start of play to the end, the run's gold, the taps on call,
// uncall and cast, the drawn row IDs and how many of them are hard (difficulty 4 or 5), and the
// heights of the bird's band that no cloud of the course covers.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace Pelto {

class PlayReport : public engine::Component {
public:
    // the band of heights a bird can hold, and the step the free-height scan takes through it
    static constexpr float kBandLow = 0.5f;
    static constexpr float kBandHigh = 8.0f;
    static constexpr float kBandStep = 0.05f;
    // a death this close above the kill zone is a fall
    static constexpr float kFallAboveKill = 0.6f;
    // a finish whose payout has not landed this long after the finish is written anyway
    static constexpr float kPayoutWait = 20.0f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void _Write(const char* result);
    std::string _Course() const;

    bool _written = false;
    bool _playing = false;
    double _playStart = 0;
    double _end = 0;
    double _passAt = -1;
    float _endX = 0, _endY = 0;  // where the bird was at the end
    int _taps = 0;
};

}  // namespace Pelto
