/*
 * Finds which parts of the view differ between two recorded frames, so that only those need
 * drawing again. DrawList::Changed matches the two command lists in order and puts the bounds of
 * each unmatched command into a RectSet. The set holds a bounded number of rectangles and merges
 * any that overlap, so its summed area counts no pixel twice and can be held against a limit.
 * Begin switches between two frame slots, which keeps the shown frame for comparison while the
 * next is recorded.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

PixelRect PixelRect::Union(const PixelRect& o) const {
    // An empty rectangle must not count by its position, or the union would stretch to reach it.
    if (o.empty()) return *this;
    if (empty()) return o;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    return {x0, y0, std::max(right(), o.right()) - x0, std::max(bottom(), o.bottom()) - y0};
}

PixelRect PixelRect::Intersection(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(right(), o.right()), y1 = std::min(bottom(), o.bottom());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect CoveringRect(float x, float y, float w, float h) {
    // Far beyond any target, and no overflow converting to int (nor for a NaN).
    const auto bound = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1e7f, 1e7f); };
    // Both edges are bounded, then sorted below, so a negative width or height works too. One
    // pixel is added on each side: x 2.5 and w 3 give edges 1 and 7, a width of 6.
    const float ax = bound(x), ay = bound(y), bx = bound(x + w), by = bound(y + h);
    const int x0 = static_cast<int>(std::floor(std::min(ax, bx))) - 1;
    const int y0 = static_cast<int>(std::floor(std::min(ay, by))) - 1;
    const int x1 = static_cast<int>(std::ceil(std::max(ax, bx))) + 1;
    const int y1 = static_cast<int>(std::ceil(std::max(ay, by))) + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---- RectSet

long RectSet::area() const {
    long sum = 0;
    for (const PixelRect& r : *this) sum += r.area();
    return sum;
}

void RectSet::Remove(int i) {
    // The last rectangle fills the gap, so order is not kept and an index to the last one becomes
    // stale.
    _rects[i] = _rects[_count - 1];
    --_count;
}

void RectSet::MergeOverlaps(int i) {
    bool merged = true;
    while (merged) {
        merged = false;
        // The search starts over after each merge, since the larger rectangle may now reach ones
        // already passed. With three rectangles, i = 2 and j = 0, the union moves from slot 2 to
        // slot 0 and i follows it.
        for (int j = 0; j < _count; ++j) {
            if (j == i || !_rects[j].Intersects(_rects[i])) continue;
            _rects[i] = _rects[i].Union(_rects[j]);
            const int last = _count - 1;
            Remove(j);
            if (i == last) i = j;  // it was moved into j's place
            merged = true;
            break;
        }
    }
}

void RectSet::Grow(int i, PixelRect r) {
    _rects[i] = _rects[i].Union(r);
    MergeOverlaps(i);
}

void RectSet::Add(PixelRect r) {
    if (r.empty()) return;
    for (const PixelRect& have : *this) {
        if (have.Contains(r)) return;
    }
    if (_count < kMaxRects) {
        _rects[_count++] = r;
        MergeOverlaps(_count - 1);
        return;
    }
    int best = 0;
    long bestWaste = -1;
    for (int i = 0; i < _count; ++i) {
        // With the set full, the rectangle that grows least takes the new one. A 10 × 10 at x 0
        // joined with a 10 × 10 at x 20 becomes 30 × 10, a cost of 200; on a tie the earlier one
        // stays.
        const long waste = _rects[i].Union(r).area() - _rects[i].area();
        if (bestWaste < 0 || waste < bestWaste) {
            best = i;
            bestWaste = waste;
        }
    }
    Grow(best, r);
}

// ---- DrawList

void DrawList::Begin(std::uint32_t clear, bool currentShown) {
    // The shown frame stays untouched in its slot and the other is recorded over. If the current
    // frame was not shown, it is simply recorded again.
    if (currentShown) _current = 1 - _current;
    current().Reset();
    current().clear = clear;
}

bool DrawList::Same(const Frame& a, const DrawCommand& ca, const Frame& b, const DrawCommand& cb) {
    if (ca.kind != cb.kind || ca.textureId != cb.textureId || ca.color != cb.color || ca.flip != cb.flip ||
        ca.bounds != cb.bounds) {
        return false;
    }
    const auto same = [](RectF p, RectF q) { return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h; };
    if (!same(ca.dst, cb.dst) || !same(ca.source, cb.source) || ca.angle != cb.angle) return false;
    if (ca.kind != DrawCommand::Kind::Geometry) return true;
    if (ca.vertexCount != cb.vertexCount || ca.indexCount != cb.indexCount) return false;
    // Vertices are compared by content, because the same shape may start at a different offset in
    // each frame's array.
    for (int k = 0; k < ca.vertexCount; ++k) {
        const Vertex& p = a.vertices[static_cast<size_t>(ca.firstVertex + k)];
        const Vertex& q = b.vertices[static_cast<size_t>(cb.firstVertex + k)];
        if (!(p.position == q.position) || !(p.color == q.color) || !(p.uv == q.uv)) return false;
    }
    return ca.indexCount == 0 ||
           std::memcmp(&a.indices[static_cast<size_t>(ca.firstIndex)], &b.indices[static_cast<size_t>(cb.firstIndex)],
                       sizeof(int) * static_cast<size_t>(ca.indexCount)) == 0;
}

namespace {
// How far ahead the lists are searched for the same command after one that differs: a command
// added or taken away shifts the rest, which are then matched again.
constexpr size_t kLookAhead = 24;
}  // namespace

// True with an empty set means nothing differs. On false the set may be empty or incomplete, so it
// must not be used as the area to redraw.
bool DrawList::Changed(const Frame& shown, const Frame& next, PixelRect view, float fullShare, RectSet& changed) {
    changed.Clear();
    if (shown.clear != next.clear || shown.covered != next.covered) return false;
    const long limit = static_cast<long>(fullShare * static_cast<float>(view.area()));
    const auto& a = shown.commands;
    const auto& b = next.commands;
    // A matching in order of equal commands; what is left out of it changed (added, taken away,
    // moved, restyled).
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (Same(shown, a[i], next, b[j])) {
            ++i, ++j;
            continue;
        }
        size_t dropped = 0, added = 0;  // commands of `shown` gone before b[j]; of `next` new before a[i]
        // The nearest match wins. For A B C against A X B C, B is found one step on in `next`, so
        // only X is marked and B and C match again.
        for (size_t k = 1; k <= kLookAhead && dropped == 0 && added == 0; ++k) {
            if (i + k < a.size() && Same(shown, a[i + k], next, b[j])) dropped = k;
            if (j + k < b.size() && Same(shown, a[i], next, b[j + k])) added = k;
        }
        // Both are found at once when neighbours swap. For A B against B A, the old A is dropped,
        // B matches, and the new A is added by the loops after this one.
        if (dropped > 0 && (added == 0 || dropped <= added)) {
            for (size_t k = 0; k < dropped; ++k) changed.Add(a[i + k].bounds);
            i += dropped;
        } else if (added > 0) {
            for (size_t k = 0; k < added; ++k) changed.Add(b[j + k].bounds);
            j += added;
        } else {
            // No match nearby: the old bounds must be cleared of the old command and the new
            // bounds drawn.
            changed.Add(a[i++].bounds);
            changed.Add(b[j++].bounds);
        }
        if (changed.area() > limit) return false;
    }
    for (; i < a.size(); ++i) changed.Add(a[i].bounds);
    for (; j < b.size(); ++j) changed.Add(b[j].bounds);
    // A command that must not be cut, partly in the area: the area takes all of it (and what that
    // reaches, until nothing more is cut).
    bool grown = true;
    while (grown && changed.size() > 0) {
        grown = false;
        for (const DrawCommand& c : b) {
            if (!c.whole) continue;
            for (int r = 0; r < changed.size(); ++r) {
                if (changed[r].Intersects(c.bounds) && !changed[r].Contains(c.bounds)) {
                    // Grow may merge and reorder the rectangles, so this scan stops here and
                    // another pass checks every command again. It ends because each growth covers
                    // more of the finite command bounds.
                    changed.Grow(r, c.bounds);
                    grown = true;
                    break;
                }
            }
        }
    }
    // Checked again, as the leftover commands and the growth above came after the last check.
    return changed.area() <= limit;
}

}  // namespace engine
