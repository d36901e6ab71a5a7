#pragma once
// The game's own player thinks here: from what it knows of the course ahead and of its bird, it tries
// the ways the next seconds could go (call now or later, drop now or not) under the run's rules, and
// picks the first move of the way that keeps the bird furthest from every cloud, frees caged birds on
// the way and costs the fewest taps.
//
// The rules it plays by, as the bird lives them: a called bird settles some time after the tap, and a
// settle lifts the bird for half a second (again from the start when another settles meanwhile) unless
// the ceiling or a cloud just above stops it; then it holds its height for three seconds, then sinks
// under gravity until the next settle. A drop starts the sink at once, and settles do not lift until
// the bird has landed on the next bird of its stack, where it holds its height as after a rise. The
// camera follows the bird up and down within its band, and the kill zone and the ceiling follow the camera. A cloud kills what it meets straight
// ahead of the bird, and the kill zone what falls into it.
//
// Pure: no engine state, so the same knowledge gives the same move.
#include <cstdint>
#include <vector>

namespace Pelto {

struct PlanWorld {
    enum class Mode { Up, Stay, Fall };
    // an obstacle's body, world units
    struct Box {
        float x0, x1, y0, y1;
    };
    struct Cage {
        float x, y;
    };

    std::vector<Box> clouds;    // the deadly ones it has seen long enough to act on
    std::vector<Cage> cages;    // caged birds not yet freed
    float birdX = 0, birdY = 0;
    float birdVy = 0;           // while it sinks
    Mode mode = Mode::Stay;
    float timer = 3.0f;         // Up: seconds of the rise left; Stay: seconds of the stay left
    float cameraY = 4.5f;
    float speed = 1.0f;         // how fast the bird goes right, world units per second
    bool landing = false;       // dropped: settles do not lift until it lands on its stack
    float landY = -100;         // it lands when it comes down to here
    int stack = 0;              // settled birds
    std::vector<float> settles; // birds on their way settle after these many seconds
    // a bird called now settles after this long at the soonest and at the latest (where it comes
    // from is drawn at the tap): a way must live with either
    float callSoonest = 0.05f;
    float callLatest = 0.3f;
    float horizon = 6.0f;       // seconds ahead it plans
    float safeX = 1e9f;         // from here on nothing can kill (the finish)
    bool mayDrop = true;
    int beam = 80;              // ways kept after each tenth of a second: more look further for a way out
};

enum class PlanMove { None, Call, Uncall };

struct PlanResult {
    static constexpr int kMaxSteps = 80;
    PlanMove move = PlanMove::None;
    bool safe = false;      // the best way lives to the end of the horizon
    float margin = 0;       // its closest approach to a cloud or the kill zone, world units
    float lived = 0;        // seconds the best way lives
    // the whole best way when it is safe: its move every tenth of a second (moves[0] is `move`), and
    // the bird's height and state foreseen at the end of each, with every call settling at its
    // soonest (0) and at its latest (1)
    int steps = 0;
    PlanMove moves[kMaxSteps] = {};
    float yLow[kMaxSteps] = {};
    float yHigh[kMaxSteps] = {};
    PlanWorld::Mode mode[2][kMaxSteps] = {};
    // Follow's: the closest approach up to the end of each tenth it lives through
    float closest[kMaxSteps] = {};
};

// ---- the rules, world units and seconds
struct PlanRules {
    static constexpr float kRiseSpeed = 1.8f;
    static constexpr float kRiseTime = 0.5f;
    static constexpr float kStayTime = 3.0f;
    static constexpr float kGravity = 4.905f;      // world gravity × the sinking bird's gravity scale
    static constexpr float kCameraSpeed = 3.0f;
    static constexpr float kCameraLow = 3.7f;
    static constexpr float kCameraHigh = 5.5f;
    static constexpr float kCeilingAboveCamera = 2.5f;  // the top zone's 4.5 less the 2.0 it keeps
    static constexpr float kKillBelowCamera = 4.9f;     // the kill zone's top, 5.5, less the bird's half
    static constexpr float kRayAhead = 0.5f;
    static constexpr float kRayUp = 1.0f;
    static constexpr float kLandBelow = 2.07f;          // a drop lands the bird on the next bird this far down
    static constexpr float kCageReachX = 0.9f;
    static constexpr float kCageReachY = 0.85f;
    static constexpr float kFrame = 1.0f / 60.0f;
};

// The best way for what it knows. With `keep`, a way it already follows (as Follow gives it for this
// world), it takes another only when that one is clearly better, and drops early every way that
// cannot be: when nothing new has turned up the search ends soon. With `from` as well, the way makes
// the moves of `keep` up to that tenth and searches only from there on.
PlanResult Plan(const PlanWorld& world, const PlanResult* keep = nullptr, int from = 0);

// The way `last` from its move `from` on, then no more taps to the end of the horizon, foreseen anew
// in `world` (checked against everything it knows now): not safe when it dies on the way.
PlanResult Follow(const PlanWorld& world, const PlanResult& last, int from);

}  // namespace Pelto
