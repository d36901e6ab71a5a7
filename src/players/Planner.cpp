#include "players/Planner.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Pelto {
namespace {

using R = PlanRules;

// ---- the search
constexpr int kFramesPerTenth = 6;    // it may tap once every tenth of a second
constexpr int kMinTenths = 10;
constexpr int kMaxTenths = PlanResult::kMaxSteps;
// Far ahead it thinks in coarser steps: the plan is made again long before the bird gets there.
// Up to kFineTenths every frame is checked; up to kMidTenths every kMidFrames frames; beyond, a tap
// only every kFarTenths tenths, checked every tenth. A coarse step checks everything the bird passes
// in it (the whole height it spans against every cloud in reach at any of its frames).
constexpr int kFineTenths = 40;
constexpr int kMidTenths = 60;
constexpr int kMidFrames = 3;
constexpr int kFarTenths = 2;
constexpr int kMaxTenthsPerMove = kFarTenths;
// and keeps fewer ways there: the first seconds decide the move
constexpr int kFarBeamShare = 2;  // beyond kMidTenths the beam is this many times narrower
constexpr int kMaxFlying = 3;         // more birds on the way than this lift no faster
// a way is worth: its closest approach (up to a cap), the caged birds it frees, few taps
constexpr float kMarginCap = 1.0f;
constexpr float kMarginWorth = 4.0f;
constexpr float kCageWorth = 0.6f;
constexpr float kTapCost = 0.04f;
constexpr float kDropWorth = 0.02f;   // a drop charges the skill
// a cloud this far behind or beyond the forward ray still counts for the closest approach: taps are
// not exact in time
constexpr float kNearBehind = 0.3f;
constexpr float kNearAhead = 0.4f;
constexpr float kFloorWeight = 0.7f;
// a way that passes a cloud closer than this counts as dead: the bird is never exactly where it is
// foreseen
constexpr float kDeathPad = 0.06f;  // the kill zone counts a little less than a cloud: it is seen
// at the end of the horizon a sinking bird must still be catchable
constexpr float kCatchSlack = 0.15f;
// a way it already follows is kept unless another is worth this much more (a couple of taps, or a
// fortieth of a unit further from trouble): a search that finds nothing better stops early
constexpr float kKeepBonus = 0.1f;

struct Interval {
    float y0, y1;
    std::uint8_t kind;  // bit 0: on the forward ray; bit 1: straight above; bit 2: a cage (y0 = index)
};
constexpr std::uint8_t kAhead = 1, kAbove = 2, kCage = 4, kUnder = 8;
// the stack under the bird: nest 0 this far below its centre, then a nest every two units; a settled
// bird's body is this wide and tall
constexpr float kNestBelow = 1.75f / 1.5f;
constexpr float kNestStep = 2.0f;
constexpr float kNestHalfWidth = 0.45f;
constexpr float kNestHalfHeight = 0.5f;

struct Sim {
    float y, vy, timer, cameraY, landY;
    float settles[kMaxFlying];
    std::int16_t flying, stack;
    PlanWorld::Mode mode;
    bool landing, canUp;
};

// the bird foreseen at the end of a tenth, on both ways
struct Foreseen {
    float yLow, yHigh;
    PlanWorld::Mode mode[2];
};

struct Node {
    Sim s[2];  // the same taps with every call settling at its soonest, and at its latest
    float margin;
    float score;
    std::uint32_t cages;
    std::int16_t taps, drops, lastCall;
    std::int16_t parent;  // its way's index in the beam of the move before
    PlanMove first, move;
    Foreseen seen[kMaxTenthsPerMove];  // at the end of each tenth of its last move
};

// a move of the search: the tenths it spans and the frames of each of its steps
struct Move {
    int tenth, tenths, stepFrames;
};

// floor and ceiling without the library call, for values well inside an int's range
float Floor(float v) {
    const float t = static_cast<float>(static_cast<int>(v));
    return t > v ? t - 1 : t;
}
float Ceil(float v) {
    const float t = static_cast<float>(static_cast<int>(v));
    return t < v ? t + 1 : t;
}

int Bits(std::uint32_t v) {
    int n = 0;
    for (; v; v &= v - 1) ++n;
    return n;
}

float Score(const Node& n) {
    // (both ways share the score)
    return kMarginWorth * std::min(n.margin, kMarginCap) + kCageWorth * static_cast<float>(Bits(n.cages)) -
           kTapCost * n.taps + kDropWorth * n.drops;
}

std::uint64_t Key(const Sim& s) {
    // the bucket of v in steps of `step`, `range` of them centred on 0
    auto bucket = [](float v, float perStep, int range) -> std::uint64_t {
        const float b = v * perStep + static_cast<float>(range / 2);
        return b <= 0 ? 0u : static_cast<std::uint64_t>(std::min(static_cast<int>(b), range - 1));
    };
    float firstSettle = 10;
    for (int i = 0; i < s.flying; ++i) firstSettle = std::min(firstSettle, s.settles[i]);
    std::uint64_t k = bucket(s.y, 1 / 0.2f, 512);
    k = k * 3 + static_cast<std::uint64_t>(s.mode);
    k = k * 64 + bucket(s.timer, 1 / 0.4f, 64);
    k = k * 64 + bucket(s.vy, 1 / 0.8f, 64);
    k = k * (kMaxFlying + 1) + static_cast<std::uint64_t>(s.flying);
    k = k * 64 + bucket(firstSettle, 1 / 0.1f, 64);
    k = k * 2 + (s.landing ? 1u : 0u);
    k = k * 64 + bucket(s.cameraY, 1 / 0.3f, 64);
    k = k * 4 + static_cast<std::uint64_t>(std::min<int>(s.stack, 3));
    return k;
}

std::uint64_t Key(const Sim (&s)[2]) { return Key(s[0]) * 0x9E3779B97F4A7C15ull ^ Key(s[1]); }

// What lies in reach at each step of the horizon: the bird's x is the same on every way. A step of
// several frames holds what is in reach at any of them.
class Course {
public:
    // `clouds` are the world's sorted by their left edge; `start` and `items` are the caller's
    // buffers, reused from plan to plan; `steps` gives the frames of each step.
    Course(const PlanWorld& w, const std::vector<PlanWorld::Box>& clouds, const std::vector<int>& steps,
           std::vector<size_t>& start, std::vector<Interval>& items)
        : _start(start), _items(items) {
        const size_t n = steps.size();
        _start.assign(n + 1, 0);
        _items.clear();
        int frame = 0;
        for (size_t i = 0; i < n; ++i) {
            _start[i] = _items.size();
            // the bird's x at the step's first and last frame
            const float xa = w.birdX + w.speed * R::kFrame * static_cast<float>(frame + 1);
            frame += steps[i];
            const float xb = w.birdX + w.speed * R::kFrame * static_cast<float>(frame);
            if (xa >= w.safeX) continue;
            for (const PlanWorld::Box& b : clouds) {
                if (b.x0 > xb + R::kRayAhead + kNearAhead) break;
                if (b.x1 < xa - std::max(kNearBehind, kNestHalfWidth)) continue;
                std::uint8_t kind = 0;
                if (b.x0 <= xb + kNestHalfWidth && b.x1 >= xa - kNestHalfWidth) kind |= kUnder;
                if (b.x0 <= xb + R::kRayAhead && b.x1 >= xa) kind |= kAhead;
                if (b.x0 <= xb && b.x1 >= xa) kind |= kAbove;
                _items.push_back({b.y0, b.y1, kind});
            }
            for (size_t c = 0; c < w.cages.size() && c < 32; ++c) {
                const float cx = w.cages[c].x;
                if (cx > xa - R::kCageReachX && cx < xb + R::kCageReachX &&
                    (steps[i] > 1 || std::fabs(cx - xa) < R::kCageReachX)) {
                    _items.push_back({static_cast<float>(c), w.cages[c].y, kCage});
                }
            }
        }
        _start[n] = _items.size();
    }
    const Interval* begin(size_t step) const { return _items.data() + _start[step]; }
    const Interval* end(size_t step) const { return _items.data() + _start[step + 1]; }

private:
    std::vector<size_t>& _start;
    std::vector<Interval>& _items;
};

// The plan's working memory: kept between plans, so planning allocates only while it grows.
struct Buffers {
    std::vector<PlanWorld::Box> clouds;
    std::vector<Move> moves;
    std::vector<int> steps;
    std::vector<size_t> start;
    std::vector<Interval> items;
    std::vector<Node> beam, next;
    // the ways of one move in their order of worth: key, score, index in `next`
    struct Rank {
        std::uint64_t key;
        float score;
        std::uint32_t index;
    };
    std::vector<Rank> ranks;
    // the beam after each move, to trace the best way back
    struct Trace {
        Foreseen seen[kMaxTenthsPerMove];
        std::int16_t parent;
        PlanMove move;
    };
    std::vector<Trace> trace;
    std::vector<std::uint32_t> cagesAhead;  // the caged birds a way may still free from each step on
};

// A bird that falls after a drop lands on its stack: the sink ends and it holds its height as after a
// rise.
void Land(Sim& s) {
    s.landing = false;
    if (s.mode != PlanWorld::Mode::Fall) return;
    s.mode = PlanWorld::Mode::Stay;
    s.timer = R::kStayTime;
    s.vy = 0;
}

// One frame of the bird's own motion for one way.
void Frame(Sim& s) {
    constexpr float dt = R::kFrame;
    // birds that arrive now
    for (int i = 0; i < s.flying;) {
        s.settles[i] -= dt;
        if (s.settles[i] > 0) {
            ++i;
            continue;
        }
        s.settles[i] = s.settles[--s.flying];
        if (s.landing) {
            // with nothing left under it, the first bird to settle is where it lands
            if (s.stack == 0) Land(s);
        } else {
            s.mode = PlanWorld::Mode::Up;
            s.timer = R::kRiseTime;
            s.vy = 0;
        }
        ++s.stack;
    }
    // the sink, then the bird's own frame
    if (s.mode == PlanWorld::Mode::Fall) {
        s.vy -= R::kGravity * dt;
        s.y += s.vy * dt;
    }
    if (s.mode == PlanWorld::Mode::Stay) {
        s.timer -= dt;
        if (s.timer <= 0) {
            s.mode = PlanWorld::Mode::Fall;
            s.vy = 0;
        }
    } else if (s.mode == PlanWorld::Mode::Up) {
        s.timer -= dt;
        if (s.timer <= 0) {
            s.mode = PlanWorld::Mode::Stay;
            s.timer = R::kStayTime;
        } else if (s.canUp) {
            s.y += R::kRiseSpeed * dt;
        }
    }
    if (s.mode == PlanWorld::Mode::Up && s.cameraY < R::kCameraHigh) s.cameraY += R::kCameraSpeed * dt;
    if (s.mode == PlanWorld::Mode::Fall && s.cameraY > R::kCameraLow) s.cameraY -= R::kCameraSpeed * dt;
    if (s.landing && s.y <= s.landY) Land(s);
}

// `frames` frames of the bird's own motion for one way, with the lowest and highest it passes and
// its lowest height over the kill zone's top; false when it falls into the kill zone. Between two
// events (a bird settles, a rise or a stay ends) the motion is the same every frame: those frames go
// at once.
bool Motion(Sim& s, int frames, float& yLow, float& yHigh, float& overKill) {
    constexpr float dt = R::kFrame;
    const auto over = [](const Sim& b) { return b.y - (b.cameraY - R::kKillBelowCamera); };
    if (frames == 1) {
        Frame(s);
        yLow = yHigh = s.y;
        overKill = over(s);
        return overKill >= 0;
    }
    yLow = yHigh = s.y;
    overKill = 1e9f;
    for (int left = frames; left > 0;) {
        // frames before the next event
        // (a sink towards the stack goes frame by frame: it ends where the bird lands)
        float until = s.mode != PlanWorld::Mode::Fall ? s.timer : (s.landing ? 0.0f : 1e9f);
        for (int i = 0; i < s.flying; ++i) until = std::min(until, s.settles[i]);
        const int quiet = std::min(left, static_cast<int>(std::min(until / dt - 0.01f, 1e6f)));
        if (quiet < 1) {
            Frame(s);
            --left;
            yLow = std::min(yLow, s.y);
            yHigh = std::max(yHigh, s.y);
            overKill = std::min(overKill, over(s));
            if (overKill < 0) return false;
            continue;
        }
        const float q = static_cast<float>(quiet);
        for (int i = 0; i < s.flying; ++i) s.settles[i] -= q * dt;
        if (s.mode == PlanWorld::Mode::Stay) {
            s.timer -= q * dt;
        } else if (s.mode == PlanWorld::Mode::Up) {
            s.timer -= q * dt;
            const float rise = s.canUp ? R::kRiseSpeed * dt : 0.0f;
            if (s.cameraY < R::kCameraHigh) {
                // over the kill zone is lowest where the camera stops
                const float moving = std::min(Ceil((R::kCameraHigh - s.cameraY) / (R::kCameraSpeed * dt)), q);
                overKill = std::min(overKill, s.y + moving * rise - (s.cameraY + moving * R::kCameraSpeed * dt -
                                                                     R::kKillBelowCamera));
                s.cameraY += moving * R::kCameraSpeed * dt;
            }
            s.y += q * rise;
        } else {
            // the sink frame by frame: v -= g dt, then y += v dt; over the kill zone is lowest at
            // either end of it
            if (s.vy > 0) yHigh = std::max(yHigh, s.y + s.vy * s.vy / (2 * R::kGravity));
            s.y += q * dt * s.vy - R::kGravity * dt * dt * q * (q + 1) / 2;
            s.vy -= q * R::kGravity * dt;
            if (s.cameraY > R::kCameraLow) {
                s.cameraY -= std::min(Ceil((s.cameraY - R::kCameraLow) / (R::kCameraSpeed * dt)), q) *
                             R::kCameraSpeed * dt;
            }
        }
        if (s.landing && s.y <= s.landY) Land(s);
        left -= quiet;
        yLow = std::min(yLow, s.y);
        yHigh = std::max(yHigh, s.y);
        overKill = std::min(overKill, over(s));
        if (overKill < 0) return false;
    }
    return true;
}

// One step of the run for one way: the bird's motion, then what it meets; false when it dies in it.
// Over a step of several frames every height it spans counts against every cloud in reach.
bool Step(Sim& s, Node& n, const Course& course, size_t step, int frames) {
    float yLow, yHigh, overKill;
    if (!Motion(s, frames, yLow, yHigh, overKill)) return false;
    float margin = overKill / kFloorWeight;
    bool canUp = s.y <= s.cameraY + R::kCeilingAboveCamera;
    for (const Interval* it = course.begin(step); it != course.end(step); ++it) {
        if (it->kind & kCage) {
            if (yLow < it->y1 + R::kCageReachY && yHigh > it->y1 - R::kCageReachY) {
                n.cages |= 1u << static_cast<unsigned>(it->y0);
            }
            continue;
        }
        if ((it->kind & kAhead) && yHigh >= it->y0 - kDeathPad && yLow <= it->y1 + kDeathPad) return false;
        if ((it->kind & kUnder) && s.stack > 0) {
            // a bird of the stack in this cloud dies, and all but the top one of the rest fly off
            const float kLow = Ceil((yLow - kNestBelow - it->y1 - kNestHalfHeight) / kNestStep);
            const float kHigh = Floor((yHigh - kNestBelow - it->y0 + kNestHalfHeight) / kNestStep);
            if (kHigh >= std::max(kLow, 0.0f) && kLow <= static_cast<float>(s.stack - 1)) {
                s.stack = static_cast<std::int16_t>(s.stack == 1 ? 0 : 1);
            }
        }
        if ((it->kind & kAbove) && it->y0 > s.y && it->y0 <= s.y + R::kRayUp) canUp = false;
        const float clear = yHigh < it->y0 ? it->y0 - yHigh : (yLow > it->y1 ? yLow - it->y1 : 0);
        margin = std::min(margin, clear);
    }
    s.canUp = canUp;
    n.margin = std::min(n.margin, margin);
    return true;
}

// The moves of a horizon of `tenths` tenths of a second, and the frames of each step.
void Schedule(int tenths, std::vector<Move>& moves, std::vector<int>& steps) {
    moves.clear();
    steps.clear();
    for (int t = 0; t < tenths;) {
        Move m{t, 1, 1};
        if (t >= kMidTenths) {
            m = {t, std::min(kFarTenths, tenths - t), kFramesPerTenth};
        } else if (t >= kFineTenths) {
            m.stepFrames = kMidFrames;
        }
        moves.push_back(m);
        for (int f = 0; f < m.tenths * kFramesPerTenth; f += m.stepFrames) steps.push_back(m.stepFrames);
        t += m.tenths;
    }
}

// The search's set-up, shared by a plan and a walk along a given way: the course in reach, its
// schedule of moves, and the way as it starts.
struct Setup {
    int tenths;
    Node root;
};

Setup Prepare(const PlanWorld& w, Buffers& b) {
    Setup out{};
    out.tenths = std::clamp(static_cast<int>(w.horizon / (R::kFrame * kFramesPerTenth)), kMinTenths, kMaxTenths);
    b.clouds = w.clouds;
    std::sort(b.clouds.begin(), b.clouds.end(),
              [](const PlanWorld::Box& a, const PlanWorld::Box& c) { return a.x0 < c.x0; });
    Schedule(out.tenths, b.moves, b.steps);

    Node& root = out.root;
    Sim& r = root.s[0];
    r.y = w.birdY;
    r.vy = w.mode == PlanWorld::Mode::Fall ? w.birdVy : 0;
    r.timer = w.timer;
    r.cameraY = w.cameraY;
    r.landY = w.landY;
    r.stack = static_cast<std::int16_t>(w.stack);
    r.mode = w.mode;
    r.landing = w.landing;
    r.canUp = w.birdY <= w.cameraY + R::kCeilingAboveCamera;
    for (float t : w.settles) {
        if (r.flying < kMaxFlying) r.settles[r.flying++] = std::max(t, R::kFrame);
    }
    root.s[1] = r;
    root.margin = kMarginCap;
    root.lastCall = -10;
    root.first = PlanMove::None;
    return out;
}

// The caged birds a way may still free from each step on (bit c: the world's cage c).
void CagesAhead(const Course& course, size_t steps, std::vector<std::uint32_t>& ahead) {
    ahead.assign(steps + 1, 0);
    for (size_t i = steps; i-- > 0;) {
        std::uint32_t bits = ahead[i + 1];
        for (const Interval* it = course.begin(i); it != course.end(i); ++it) {
            if (it->kind & kCage) bits |= 1u << static_cast<unsigned>(it->y0);
        }
        ahead[i] = bits;
    }
}

// The most a way can still be worth: its closest approach only comes closer and its taps only grow,
// so at best it frees every caged bird still ahead.
float Bound(const Node& n, std::uint32_t cagesAhead) {
    return n.score + kCageWorth * static_cast<float>(Bits(cagesAhead & ~n.cages));
}

enum class Outcome { NotAllowed, Died, Lives };

// The two ways of a way are the same bird.
bool Same(const Sim& a, const Sim& b) {
    if (a.y != b.y || a.vy != b.vy || a.timer != b.timer || a.cameraY != b.cameraY || a.landY != b.landY ||
        a.flying != b.flying || a.stack != b.stack || a.mode != b.mode || a.landing != b.landing || a.canUp != b.canUp) {
        return false;
    }
    for (int i = 0; i < a.flying; ++i) {
        if (a.settles[i] != b.settles[i]) return false;
    }
    return true;
}

// Move `m` of the search for the way `n` (a copy of the way before): the tap `move`, then the bird's
// motion through the move's steps, on both ways. When it dies, `diedAt` is the last frame it lived to.
Outcome Advance(Node& n, PlanMove move, int m, const Move& mv, size_t firstStep, const PlanWorld& w,
                const Course& course, int& diedAt) {
    n.move = move;
    Sim& early = n.s[0];
    if (move == PlanMove::Call) {
        if (early.flying >= kMaxFlying || n.s[1].flying >= kMaxFlying || m - n.lastCall < 1 ||
            (early.landing && early.stack > 0)) {
            return Outcome::NotAllowed;
        }
        early.settles[early.flying++] = w.callSoonest;
        n.s[1].settles[n.s[1].flying++] = w.callLatest;
        n.lastCall = static_cast<std::int16_t>(m);
        ++n.taps;
    } else if (move == PlanMove::Uncall) {
        if (!w.mayDrop || early.landing || early.mode != PlanWorld::Mode::Stay || n.s[1].landing ||
            n.s[1].mode != PlanWorld::Mode::Stay) {
            return Outcome::NotAllowed;
        }
        for (int i = 0; i < 2; ++i) {
            Sim& s = n.s[i];
            s.mode = PlanWorld::Mode::Fall;
            s.vy = 0;
            // with no stack it only starts the sink. It lands on the next bird; with none left, on
            // the next to settle, which may lift it or only catch it: a way must live with either
            if (s.stack == 0) continue;
            s.landing = s.stack >= 2 || i == 1;
            s.landY = s.stack >= 2 ? s.y - R::kLandBelow : -1e9f;
            --s.stack;
        }
        ++n.drops;
        ++n.taps;
    }
    if (m == 0) n.first = move;
    const int stepsPerTenth = kFramesPerTenth / mv.stepFrames;
    const int stepCount = mv.tenths * stepsPerTenth;
    for (int k = 0; k < stepCount; ++k) {
        const size_t step = firstStep + static_cast<size_t>(k);
        bool alive;
        if (Same(n.s[0], n.s[1])) {
            // no call on its way, or none that settles otherwise the one way than the other: one
            // step does for both
            alive = Step(n.s[1], n, course, step, mv.stepFrames);
            n.s[0] = n.s[1];
        } else {
            const std::uint32_t cages = n.cages;
            alive = Step(n.s[1], n, course, step, mv.stepFrames);
            const std::uint32_t lateCages = n.cages;
            n.cages = cages;
            alive = Step(n.s[0], n, course, step, mv.stepFrames) && alive;
            n.cages &= lateCages | cages;  // a caged bird counts when both ways free it
        }
        if (!alive) {
            diedAt = mv.tenth * kFramesPerTenth + (k + 1) * mv.stepFrames - 1;
            return Outcome::Died;
        }
        if ((k + 1) % stepsPerTenth == 0) {
            n.seen[(k + 1) / stepsPerTenth - 1] = {std::min(n.s[0].y, n.s[1].y), std::max(n.s[0].y, n.s[1].y),
                                                   {n.s[0].mode, n.s[1].mode}};
        }
    }
    n.score = Score(n);
    return Outcome::Lives;
}

// The move `move` a way makes at the move `mv` of the search, and what is foreseen at the end of each
// of its tenths, into the way's plan.
void Note(PlanResult& r, const Move& mv, PlanMove move, const Foreseen (&seen)[kMaxTenthsPerMove]) {
    for (int i = 0; i < mv.tenths; ++i) {
        const int tenth = mv.tenth + i;
        r.moves[tenth] = i == 0 ? move : PlanMove::None;
        r.yLow[tenth] = seen[i].yLow;
        r.yHigh[tenth] = seen[i].yHigh;
        r.mode[0][tenth] = seen[i].mode[0];
        r.mode[1][tenth] = seen[i].mode[1];
    }
}

// At the end of the horizon a bird still sinking must be catchable before the kill zone.
void CatchAtEnd(Node& n, const PlanWorld& w) {
    for (const Sim& s : n.s) {
        if (s.mode != PlanWorld::Mode::Fall) continue;
        const float t = w.callLatest + kCatchSlack;
        const float y = s.y + s.vy * t - 0.5f * R::kGravity * t * t;
        const float kill = R::kCameraLow - R::kKillBelowCamera;
        if (y < kill + 0.3f) n.margin = std::min(n.margin, y - kill - 0.3f);
    }
    n.score = Score(n);
}

// The way that taps `taps[t]` at tenth t (none past `count`) from the set-up's start, as the search
// would step it, for its first `moveCount` moves: a tap that cannot be made where it falls is left
// out, and where a move spans several tenths it makes the first of their taps. Fills `out` with its
// moves, foreseen states and closest approach for each tenth it lives through (safe when it lives to
// the end of the horizon) and `end` with the way where it stops; false when it dies.
bool Walk(const PlanWorld& w, const Setup& setup, const Buffers& b, const Course& course, const PlanMove* taps,
          int count, int moveCount, PlanResult& out, Node& end) {
    Node& n = end;
    n = setup.root;
    size_t firstStep = 0;
    out = PlanResult{};
    for (int m = 0; m < moveCount; ++m) {
        const Move& mv = b.moves[static_cast<size_t>(m)];
        PlanMove move = PlanMove::None;
        for (int t = mv.tenth; t < mv.tenth + mv.tenths && t < count && move == PlanMove::None; ++t) move = taps[t];
        int diedAt = 0;
        const Node before = n;
        Outcome o = Advance(n, move, m, mv, firstStep, w, course, diedAt);
        if (o == Outcome::NotAllowed) {
            n = before;
            o = Advance(n, PlanMove::None, m, mv, firstStep, w, course, diedAt);
        }
        if (o == Outcome::Died) {
            out.move = n.first;
            out.lived = static_cast<float>(diedAt) * R::kFrame;
            return false;
        }
        Note(out, mv, n.move, n.seen);
        for (int i = 0; i < mv.tenths; ++i) out.closest[mv.tenth + i] = n.margin;
        firstStep += static_cast<size_t>(mv.tenths * kFramesPerTenth / mv.stepFrames);
    }
    out.move = n.first;
    if (moveCount < static_cast<int>(b.moves.size())) return true;
    CatchAtEnd(n, w);
    out.margin = n.margin;
    out.safe = true;
    out.lived = w.horizon;
    out.steps = setup.tenths;
    return true;
}

Buffers& Memory() {
    static Buffers buffers;
    return buffers;
}

}  // namespace

PlanResult Follow(const PlanWorld& w, const PlanResult& last, int from) {
    Buffers& b = Memory();
    const Setup setup = Prepare(w, b);
    const Course course(w, b.clouds, b.steps, b.start, b.items);
    const int start = std::clamp(from, 0, last.steps);
    PlanResult out;
    Node end;
    Walk(w, setup, b, course, last.moves + start, last.steps - start, static_cast<int>(b.moves.size()), out, end);
    return out;
}

PlanResult Plan(const PlanWorld& w, const PlanResult* keep, int from) {
    Buffers& buffers = Memory();
    const Setup setup = Prepare(w, buffers);
    const Course course(w, buffers.clouds, buffers.steps, buffers.start, buffers.items);
    const std::vector<Move>& schedule = buffers.moves;
    const int moves = static_cast<int>(schedule.size());

    // the way it follows, foreseen anew: what a way must beat by kKeepBonus to be taken instead
    PlanResult kept, prefix;
    bool keeps = false;
    float keepScore = -1e9f;
    Node start = setup.root;
    int firstMove = 0;     // the first move it searches: the way it keeps makes those before
    size_t firstStep = 0;  // the move's first step
    if (keep) {
        Node end;
        keeps = Walk(w, setup, buffers, course, keep->moves, keep->steps, moves, kept, end) && kept.safe;
        if (keeps) {
            keepScore = end.score;
            CagesAhead(course, buffers.steps.size(), buffers.cagesAhead);
        }
        while (firstMove < moves && schedule[static_cast<size_t>(firstMove)].tenth < from) ++firstMove;
        if (firstMove >= moves || !Walk(w, setup, buffers, course, keep->moves, keep->steps, firstMove, prefix, start)) {
            firstMove = 0;
            start = setup.root;
        }
        for (int m = 0; m < firstMove; ++m) {
            const Move& mv = schedule[static_cast<size_t>(m)];
            firstStep += static_cast<size_t>(mv.tenths * kFramesPerTenth / mv.stepFrames);
        }
    }

    std::vector<Node>& beam = buffers.beam;
    std::vector<Node>& next = buffers.next;
    std::vector<Buffers::Rank>& ranks = buffers.ranks;
    beam.assign(1, start);
    next.clear();
    const size_t kBeam = static_cast<size_t>(std::clamp(w.beam, 1, 10000));
    buffers.trace.resize(static_cast<size_t>(moves) * kBeam);
    Node longest = start;  // the way that lived longest, for when none lives to the end
    int longestFrames = -1;
    bool reachedEnd = false;

    for (int m = firstMove; m < moves; ++m) {
        const Move& mv = schedule[static_cast<size_t>(m)];
        next.clear();
        for (size_t pi = 0; pi < beam.size(); ++pi) {
            for (PlanMove move : {PlanMove::None, PlanMove::Call, PlanMove::Uncall}) {
                // made in place at the end of the next beam, and taken back when it dies
                next.push_back(beam[pi]);
                Node& n = next.back();
                n.parent = static_cast<std::int16_t>(pi);
                int diedAt = 0;
                const Outcome o = Advance(n, move, m, mv, firstStep, w, course, diedAt);
                if (o == Outcome::Died && diedAt > longestFrames) {
                    longestFrames = diedAt;
                    longest = n;
                }
                if (o != Outcome::Lives) next.pop_back();
            }
        }
        firstStep += static_cast<size_t>(mv.tenths * kFramesPerTenth / mv.stepFrames);
        if (next.empty()) {
            beam.clear();
            break;
        }
        // one way per state, the best; then the best ways; none that cannot beat the way it keeps
        ranks.clear();
        for (size_t i = 0; i < next.size(); ++i) {
            if (keeps && Bound(next[i], buffers.cagesAhead[firstStep]) <= keepScore + kKeepBonus) continue;
            ranks.push_back({Key(next[i].s), next[i].score, static_cast<std::uint32_t>(i)});
        }
        if (ranks.empty()) {
            beam.clear();
            break;
        }
        std::sort(ranks.begin(), ranks.end(), [](const Buffers::Rank& a, const Buffers::Rank& b) {
            if (a.key != b.key) return a.key < b.key;
            return a.score != b.score ? a.score > b.score : a.index < b.index;
        });
        ranks.erase(std::unique(ranks.begin(), ranks.end(),
                                [](const Buffers::Rank& a, const Buffers::Rank& b) { return a.key == b.key; }),
                    ranks.end());
        const size_t keep = mv.tenth + mv.tenths > kMidTenths ? std::max<size_t>(kBeam / kFarBeamShare, 1) : kBeam;
        if (ranks.size() > keep) {
            std::nth_element(ranks.begin(), ranks.begin() + static_cast<std::ptrdiff_t>(keep), ranks.end(),
                             [](const Buffers::Rank& a, const Buffers::Rank& b) { return a.score > b.score; });
            ranks.resize(keep);
        }
        beam.clear();
        for (const Buffers::Rank& rk : ranks) beam.push_back(next[rk.index]);
        for (size_t i = 0; i < beam.size(); ++i) {
            const Node& n = beam[i];
            Buffers::Trace& t = buffers.trace[static_cast<size_t>(m) * kBeam + i];
            std::copy(n.seen, n.seen + kMaxTenthsPerMove, t.seen);
            t.parent = n.parent;
            t.move = n.move;
        }
        if (m == moves - 1) {
            reachedEnd = true;
            for (Node& n : beam) CatchAtEnd(n, w);
        }
    }

    const Node* best = nullptr;
    if (reachedEnd) {
        for (const Node& n : beam) {
            if (!best || n.score > best->score) best = &n;
        }
    }
    if (keeps && (!best || best->score <= keepScore + kKeepBonus)) return kept;
    PlanResult result = firstMove > 0 ? prefix : PlanResult{};
    if (best) {
        result.move = best->first;
        result.margin = best->margin;
        result.safe = true;
        result.lived = w.horizon;
        result.steps = setup.tenths;
        // the moves it keeps (in `result` already), then those it found
        size_t at = static_cast<size_t>(best - beam.data());
        for (int m = moves - 1; m >= firstMove; --m) {
            const Move& mv = schedule[static_cast<size_t>(m)];
            const Buffers::Trace& t = buffers.trace[static_cast<size_t>(m) * kBeam + at];
            Note(result, mv, t.move, t.seen);
            at = static_cast<size_t>(t.parent);
        }
    }
    if (!result.safe) {
        result.move = longest.first;
        result.margin = 0;
        result.lived = static_cast<float>(longestFrames) * R::kFrame;
    }
    return result;
}

}  // namespace Pelto
