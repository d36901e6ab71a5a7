#pragma once
// How well the game's own player plays (--skill). The best player is the planner as it is: it acts on
// what came into view a quarter of a second ago, follows its plan and casts when the plan allows. A
// person is slower and less exact: it acts on what it saw a reaction time ago, each press lands off its
// intended moment by an error of its own, it looks less far ahead, presses at most a few times a
// second, and a novice never casts.
#include <cstdint>
#include <string_view>

namespace Pelto {

struct Skill {
    bool person = false;     // false: the planner as it is
    float reaction = 0.25f;  // seconds from seeing to the press, on average
    float error = 0;         // spread (standard deviation) of a press's moment, seconds
    float lookAhead = 8.0f;  // seconds it plans ahead at most
    float pressGap = 0;      // seconds between two presses at the least
    bool casts = true;
    float highest = 1e9f;    // world height above which it calls only to stop a sink
    float lowest = -1e9f;    // and below which it calls before its bird sinks further

    // "novice", "skilled", or anything else for the best
    static Skill Named(std::string_view name);
};

// The errors of a person's presses: its own generator, seeded from the run's seed, so the game's shared
// random numbers are drawn as in a run without it and a recording replays.
class PressErrors {
public:
    explicit PressErrors(std::uint64_t seed) : _state(seed) {}
    // an error of spread `sigma`, never beyond two spreads either way
    float Next(float sigma);

private:
    std::uint64_t Bits();
    std::uint64_t _state;
};

}  // namespace Pelto
