#include "game/Planner.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Pelto {
namespace {

using R = PlanRules;

// ---- the search
constexpr int kFramesPerMove = 6;     // it may tap once every tenth of a second
constexpr int kMinMoves = 10;
constexpr int kMaxMoves = 70;
constexpr size_t kBeam = 110;         // ways kept after each tenth of a second
constexpr int kMaxFlying = 3;         // more birds on the way than this lift no faster
// a way is worth: its closest approach (up to a cap), the caged birds it frees, few taps
constexpr float kMarginCap = 1.0f;
constexpr float kMarginWorth = 4.0f;
constexpr float kCageWorth = 1.2f;
constexpr float kTapCost = 0.04f;
constexpr float kDropWorth = 0.05f;   // a drop charges the skill
// a cloud this far behind or beyond the forward ray still counts for the closest approach: taps are
// not exact in time
constexpr float kNearBehind = 0.3f;
constexpr float kNearAhead = 0.4f;
constexpr float kFloorWeight = 0.7f;  // the kill zone counts a little less than a cloud: it is seen
// at the end of the horizon a sinking bird must still be catchable
constexpr float kCatchSlack = 0.15f;

struct Interval {
    float y0, y1;
    std::uint8_t kind;  // bit 0: on the forward ray; bit 1: straight above; bit 2: a cage (y0 = index)
};
constexpr std::uint8_t kAhead = 1, kAbove = 2, kCage = 4;

struct Sim {
    float y, vy, timer, cameraY, landY;
    float settles[kMaxFlying];
    std::int16_t flying, stack;
    PlanWorld::Mode mode;
    bool landing, canUp;
};

struct Node {
    Sim s;
    float margin;
    float score;
    std::uint32_t cages;
    std::int16_t taps, drops, lastCall;
    PlanMove first;
    std::uint64_t key;
};

int Bits(std::uint32_t v) {
    int n = 0;
    for (; v; v &= v - 1) ++n;
    return n;
}

float Score(const Node& n) {
    return kMarginWorth * std::min(n.margin, kMarginCap) + kCageWorth * static_cast<float>(Bits(n.cages)) -
           kTapCost * n.taps + kDropWorth * n.drops;
}

std::uint64_t Key(const Sim& s) {
    auto bucket = [](float v, float step, int range) -> std::uint64_t {
        int b = static_cast<int>(std::floor(v / step)) + range / 2;
        return static_cast<std::uint64_t>(std::clamp(b, 0, range - 1));
    };
    std::uint64_t k = bucket(s.y, 0.1f, 512);
    k = k * 3 + static_cast<std::uint64_t>(s.mode);
    k = k * 64 + bucket(s.timer, 0.25f, 64);
    k = k * 64 + bucket(s.vy, 0.5f, 64);
    k = k * 4 + static_cast<std::uint64_t>(s.flying);
    k = k * 2 + (s.landing ? 1u : 0u);
    k = k * 16 + bucket(s.cameraY, 0.3f, 64);
    k = k * 4 + static_cast<std::uint64_t>(std::min<int>(s.stack, 3));
    return k;
}

// What lies at each frame of the horizon: the bird's x is the same on every way.
class Course {
public:
    Course(const PlanWorld& w, int frames) : _start(static_cast<size_t>(frames) + 1) {
        for (int i = 0; i < frames; ++i) {
            _start[static_cast<size_t>(i)] = _items.size();
            const float x = w.birdX + w.speed * R::kFrame * static_cast<float>(i + 1);
            for (const PlanWorld::Box& b : w.clouds) {
                if (x >= w.safeX) break;
                if (b.x0 > x + R::kRayAhead + kNearAhead || b.x1 < x - kNearBehind) continue;
                std::uint8_t kind = 0;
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
    std::vector<size_t> _start;
    std::vector<Interval> _items;
};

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
            if (s.stack == 0) s.landing = false;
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
    if (s.landing && s.y <= s.landY) s.landing = false;

    const float kill = s.cameraY - R::kKillBelowCamera;
    if (s.y < kill) return false;
    float margin = (s.y - kill) / kFloorWeight;
    bool canUp = s.y <= s.cameraY + R::kCeilingAboveCamera;
    for (const Interval* it = course.begin(frame); it != course.end(frame); ++it) {
        if (it->kind & kCage) {
            if (std::fabs(it->y1 - s.y) < R::kCageReachY) n.cages |= 1u << static_cast<unsigned>(it->y0);
            continue;
        }
        if ((it->kind & kAhead) && s.y >= it->y0 && s.y <= it->y1) return false;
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
    const Course course(w, moves * kFramesPerMove);

    Node root{};
    root.s.y = w.birdY;
    root.s.vy = w.mode == PlanWorld::Mode::Fall ? w.birdVy : 0;
    root.s.timer = w.timer;
    root.s.cameraY = w.cameraY;
    root.s.landY = w.landY;
    root.s.stack = static_cast<std::int16_t>(w.stack);
    root.s.mode = w.mode;
    root.s.landing = w.landing;
    root.s.canUp = w.birdY <= w.cameraY + R::kCeilingAboveCamera;
    for (float t : w.settles) {
        if (root.s.flying < kMaxFlying) root.s.settles[root.s.flying++] = std::max(t, R::kFrame);
    }
    root.margin = kMarginCap;
    root.lastCall = -10;
    root.first = PlanMove::None;

    std::vector<Node> beam{root}, next;
    beam.reserve(kBeam * 3);
    next.reserve(kBeam * 3);
    Node longest = root;  // the way that lived longest, for when none lives to the end
    int longestFrames = -1;
    bool reachedEnd = false;

    for (int m = 0; m < moves; ++m) {
        next.clear();
        for (const Node& parent : beam) {
            for (PlanMove move : {PlanMove::None, PlanMove::Call, PlanMove::Uncall}) {
                Node n = parent;
                Sim& s = n.s;
                if (move == PlanMove::Call) {
                    if (s.flying >= kMaxFlying || m - n.lastCall < 1 || (s.landing && s.stack > 0)) continue;
                    s.settles[s.flying++] = w.callLatency;
                    n.lastCall = static_cast<std::int16_t>(m);
                    ++n.taps;
                } else if (move == PlanMove::Uncall) {
                    if (!w.mayDrop || s.landing || s.mode != PlanWorld::Mode::Stay || s.stack == 1) continue;
                    s.mode = PlanWorld::Mode::Fall;
                    s.vy = 0;
                    if (s.stack >= 2) {
                        s.landing = true;
                        s.landY = s.y - R::kLandBelow;
                        --s.stack;
                        ++n.drops;
                    }
                    ++n.taps;
                }
                if (m == 0) n.first = move;
                bool alive = true;
                for (int f = 0; f < kFramesPerMove && alive; ++f) {
                    const int frame = m * kFramesPerMove + f;
                    alive = Step(s, n, course, frame);
                    if (!alive && frame > longestFrames) {
                        longestFrames = frame;
                        longest = n;
                    }
                }
                if (!alive) continue;
                n.score = Score(n);
                n.key = Key(s);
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
        if (m == moves - 1) {
            reachedEnd = true;
            // a bird still sinking at the end must be catchable before the kill zone
            for (Node& n : beam) {
                if (n.s.mode != PlanWorld::Mode::Fall) continue;
                const float t = w.callLatency + kCatchSlack;
                const float y = n.s.y + n.s.vy * t - 0.5f * R::kGravity * t * t;
                const float kill = R::kCameraLow - R::kKillBelowCamera;
                if (y < kill + 0.3f) n.margin = std::min(n.margin, y - kill - 0.3f);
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
    }
    if (!result.safe) {
        result.move = longest.first;
        result.margin = 0;
        result.lived = static_cast<float>(longestFrames) * R::kFrame;
    }
    return result;
}

}  // namespace Pelto
