#include "players/Planner.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Pelto {
namespace {

using R = PlanRules;

// ---- the search
constexpr int kFramesPerMove = 6;     // it may tap once every tenth of a second
constexpr int kMinMoves = 10;
constexpr int kMaxMoves = PlanResult::kMaxSteps;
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

struct Node {
    Sim s[2];  // the same taps with every call settling at its soonest, and at its latest
    float margin;
    float score;
    std::uint32_t cages;
    std::int16_t taps, drops, lastCall;
    std::int16_t parent;  // its way's index in the beam of the move before
    PlanMove first, move;
    std::uint64_t key;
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
    auto bucket = [](float v, float step, int range) -> std::uint64_t {
        const float half = static_cast<float>(range / 2);
        const int b = static_cast<int>(Floor(std::clamp(v / step, -half - 1, half))) + range / 2;
        return static_cast<std::uint64_t>(std::clamp(b, 0, range - 1));
    };
    float firstSettle = 10;
    for (int i = 0; i < s.flying; ++i) firstSettle = std::min(firstSettle, s.settles[i]);
    std::uint64_t k = bucket(s.y, 0.2f, 512);
    k = k * 3 + static_cast<std::uint64_t>(s.mode);
    k = k * 64 + bucket(s.timer, 0.4f, 64);
    k = k * 64 + bucket(s.vy, 0.8f, 64);
    k = k * (kMaxFlying + 1) + static_cast<std::uint64_t>(s.flying);
    k = k * 64 + bucket(firstSettle, 0.1f, 64);
    k = k * 2 + (s.landing ? 1u : 0u);
    k = k * 64 + bucket(s.cameraY, 0.3f, 64);
    k = k * 4 + static_cast<std::uint64_t>(std::min<int>(s.stack, 3));
    return k;
}

std::uint64_t Key(const Sim (&s)[2]) { return Key(s[0]) * 0x9E3779B97F4A7C15ull ^ Key(s[1]); }

// What lies at each frame of the horizon: the bird's x is the same on every way.
class Course {
public:
    // `start` and `items` are the caller's buffers, reused from plan to plan.
    Course(const PlanWorld& w, int frames, std::vector<size_t>& start, std::vector<Interval>& items)
        : _start(start), _items(items) {
        _start.assign(static_cast<size_t>(frames) + 1, 0);
        _items.clear();
        for (int i = 0; i < frames; ++i) {
            _start[static_cast<size_t>(i)] = _items.size();
            const float x = w.birdX + w.speed * R::kFrame * static_cast<float>(i + 1);
            for (const PlanWorld::Box& b : w.clouds) {
                if (x >= w.safeX) break;
                if (b.x0 > x + R::kRayAhead + kNearAhead || b.x1 < x - std::max(kNearBehind, kNestHalfWidth)) continue;
                std::uint8_t kind = 0;
                if (b.x0 <= x + kNestHalfWidth && b.x1 >= x - kNestHalfWidth) kind |= kUnder;
                if (b.x0 <= x + R::kRayAhead && b.x1 >= x) kind |= kAhead;
                if (b.x0 <= x && b.x1 >= x) kind |= kAbove;
                _items.push_back({b.y0, b.y1, kind});
            }
            for (size_t c = 0; c < w.cages.size() && c < 32; ++c) {
                if (std::fabs(w.cages[c].x - x) < R::kCageReachX) {
                    _items.push_back({static_cast<float>(c), w.cages[c].y, kCage});
                }
            }
        }
        _start[static_cast<size_t>(frames)] = _items.size();
    }
    const Interval* begin(int frame) const { return _items.data() + _start[static_cast<size_t>(frame)]; }
    const Interval* end(int frame) const { return _items.data() + _start[static_cast<size_t>(frame) + 1]; }

private:
    std::vector<size_t>& _start;
    std::vector<Interval>& _items;
};

// The plan's working memory: kept between plans, so planning allocates only while it grows.
struct Buffers {
    std::vector<size_t> start;
    std::vector<Interval> items;
    std::vector<Node> beam, next;
    // the beam after each move, to trace the best way back
    struct Trace {
        float yLow, yHigh;
        std::int16_t parent;
        PlanMove move;
        PlanWorld::Mode mode[2];
    };
    std::vector<Trace> trace;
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

// One frame of the run for one way; false when the bird dies in it.
bool Step(Sim& s, Node& n, const Course& course, int frame) {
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

    const float kill = s.cameraY - R::kKillBelowCamera;
    if (s.y < kill) return false;
    float margin = (s.y - kill) / kFloorWeight;
    bool canUp = s.y <= s.cameraY + R::kCeilingAboveCamera;
    for (const Interval* it = course.begin(frame); it != course.end(frame); ++it) {
        if (it->kind & kCage) {
            if (std::fabs(it->y1 - s.y) < R::kCageReachY) n.cages |= 1u << static_cast<unsigned>(it->y0);
            continue;
        }
        if ((it->kind & kAhead) && s.y >= it->y0 - kDeathPad && s.y <= it->y1 + kDeathPad) return false;
        if ((it->kind & kUnder) && s.stack > 0) {
            // a bird of the stack in this cloud dies, and all but the top one of the rest fly off
            const float kLow = Ceil((s.y - kNestBelow - it->y1 - kNestHalfHeight) / kNestStep);
            const float kHigh = Floor((s.y - kNestBelow - it->y0 + kNestHalfHeight) / kNestStep);
            if (kHigh >= std::max(kLow, 0.0f) && kLow <= static_cast<float>(s.stack - 1)) {
                s.stack = static_cast<std::int16_t>(s.stack == 1 ? 0 : 1);
            }
        }
        if ((it->kind & kAbove) && it->y0 > s.y && it->y0 <= s.y + R::kRayUp) canUp = false;
        const float clear = s.y < it->y0 ? it->y0 - s.y : (s.y > it->y1 ? s.y - it->y1 : 0);
        margin = std::min(margin, clear);
    }
    s.canUp = canUp;
    n.margin = std::min(n.margin, margin);
    return true;
}

}  // namespace

PlanResult Plan(const PlanWorld& w) {
    const int moves = std::clamp(static_cast<int>(w.horizon / (R::kFrame * kFramesPerMove)), kMinMoves, kMaxMoves);
    static Buffers buffers;
    const Course course(w, moves * kFramesPerMove, buffers.start, buffers.items);

    Node root{};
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

    std::vector<Node>& beam = buffers.beam;
    std::vector<Node>& next = buffers.next;
    beam.assign(1, root);
    next.clear();
    const size_t kBeam = static_cast<size_t>(std::clamp(w.beam, 1, 10000));
    buffers.trace.resize(static_cast<size_t>(moves) * kBeam);
    Node longest = root;  // the way that lived longest, for when none lives to the end
    int longestFrames = -1;
    bool reachedEnd = false;

    for (int m = 0; m < moves; ++m) {
        next.clear();
        for (size_t pi = 0; pi < beam.size(); ++pi) {
            const Node& parent = beam[pi];
            for (PlanMove move : {PlanMove::None, PlanMove::Call, PlanMove::Uncall}) {
                Node n = parent;
                n.parent = static_cast<std::int16_t>(pi);
                n.move = move;
                Sim& early = n.s[0];
                if (move == PlanMove::Call) {
                    if (early.flying >= kMaxFlying || n.s[1].flying >= kMaxFlying || m - n.lastCall < 1 ||
                        (early.landing && early.stack > 0)) {
                        continue;
                    }
                    early.settles[early.flying++] = w.callSoonest;
                    n.s[1].settles[n.s[1].flying++] = w.callLatest;
                    n.lastCall = static_cast<std::int16_t>(m);
                    ++n.taps;
                } else if (move == PlanMove::Uncall) {
                    if (!w.mayDrop || early.landing || early.mode != PlanWorld::Mode::Stay ||
                        n.s[1].landing || n.s[1].mode != PlanWorld::Mode::Stay) {
                        continue;
                    }
                    for (int i = 0; i < 2; ++i) {
                        Sim& s = n.s[i];
                        s.mode = PlanWorld::Mode::Fall;
                        s.vy = 0;
                        // with no stack it only starts the sink. It lands on the next bird; with none
                        // left, on the next to settle, which may lift it or only catch it: a way
                        // must live with either
                        if (s.stack == 0) continue;
                        s.landing = s.stack >= 2 || i == 1;
                        s.landY = s.stack >= 2 ? s.y - R::kLandBelow : -1e9f;
                        --s.stack;
                    }
                    ++n.drops;
                    ++n.taps;
                }
                if (m == 0) n.first = move;
                bool alive = true;
                for (int f = 0; f < kFramesPerMove && alive; ++f) {
                    const int frame = m * kFramesPerMove + f;
                    const std::uint32_t cages = n.cages;
                    alive = Step(n.s[1], n, course, frame);
                    const std::uint32_t lateCages = n.cages;
                    n.cages = cages;
                    alive = Step(n.s[0], n, course, frame) && alive;
                    n.cages &= lateCages | cages;  // a caged bird counts when both ways free it
                    if (!alive && frame > longestFrames) {
                        longestFrames = frame;
                        longest = n;
                    }
                }
                if (!alive) continue;
                n.score = Score(n);
                n.key = Key(n.s);
                next.push_back(n);
            }
        }
        if (next.empty()) {
            beam.clear();
            break;
        }
        // one way per state: the best
        std::sort(next.begin(), next.end(), [](const Node& a, const Node& b) {
            return a.key != b.key ? a.key < b.key : a.score > b.score;
        });
        next.erase(std::unique(next.begin(), next.end(), [](const Node& a, const Node& b) { return a.key == b.key; }),
                   next.end());
        if (next.size() > kBeam) {
            std::nth_element(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(kBeam), next.end(),
                             [](const Node& a, const Node& b) { return a.score > b.score; });
            next.resize(kBeam);
        }
        std::swap(beam, next);
        for (size_t i = 0; i < beam.size(); ++i) {
            const Node& n = beam[i];
            buffers.trace[static_cast<size_t>(m) * kBeam + i] = {std::min(n.s[0].y, n.s[1].y),
                                                                  std::max(n.s[0].y, n.s[1].y), n.parent, n.move,
                                                                  {n.s[0].mode, n.s[1].mode}};
        }
        if (m == moves - 1) {
            reachedEnd = true;
            // a bird still sinking at the end must be catchable before the kill zone
            for (Node& n : beam) {
                for (const Sim& s : n.s) {
                    if (s.mode != PlanWorld::Mode::Fall) continue;
                    const float t = w.callLatest + kCatchSlack;
                    const float y = s.y + s.vy * t - 0.5f * R::kGravity * t * t;
                    const float kill = R::kCameraLow - R::kKillBelowCamera;
                    if (y < kill + 0.3f) n.margin = std::min(n.margin, y - kill - 0.3f);
                }
                n.score = Score(n);
            }
        }
    }

    PlanResult result;
    if (reachedEnd && !beam.empty()) {
        const Node* best = &beam.front();
        for (const Node& n : beam) {
            if (n.score > best->score) best = &n;
        }
        result.move = best->first;
        result.margin = best->margin;
        result.safe = true;
        result.lived = w.horizon;
        result.steps = moves;
        size_t at = static_cast<size_t>(best - beam.data());
        for (int m = moves - 1; m >= 0; --m) {
            const Buffers::Trace& t = buffers.trace[static_cast<size_t>(m) * kBeam + at];
            result.moves[m] = t.move;
            result.yLow[m] = t.yLow;
            result.yHigh[m] = t.yHigh;
            result.mode[0][m] = t.mode[0];
            result.mode[1][m] = t.mode[1];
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
