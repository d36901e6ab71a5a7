#pragma once
// The bookkeeping of drawing only what changed. Each frame the renderer records what it is asked to
// draw as a list of commands; the pixels of a frame are the list replayed in order over the clear.
// Comparing a frame's list with the list of the frame on the canvas gives the area that changed:
// the old and new bounds of every command that is not in both lists, in the same order. A pixel
// outside that area is covered by the same commands in the same order in both frames, so it is
// the same; inside it the whole list is replayed, clipped to the area, from the clear up (what lies
// under and over a changed command is drawn again too).
//
// No SDL here: a command carries what decides its pixels (compared) and what the renderer needs to
// replay it (not compared: the picture's pointer is valid only during its own frame).
#include "engine/render/Renderer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {

struct Texture;

// A rectangle of whole pixels: x, y its top left corner, empty when w or h is 0 or less.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    long area() const { return empty() ? 0 : static_cast<long>(w) * h; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool Intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    bool Contains(const PixelRect& o) const {
        return o.empty() || (!empty() && o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom());
    }
    PixelRect Union(const PixelRect& o) const;
    PixelRect Intersection(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

// The smallest whole-pixel rectangle holding every pixel a drawing to `x, y, w, h` can touch, one
// pixel wider on every side (the renderers round a corner either way).
PixelRect CoveringRect(float x, float y, float w, float h);

// A few rectangles that together hold every pixel added; overlapping ones are merged, and past
// kMaxRects the two whose union wastes least.
class RectSet {
public:
    static constexpr int kMaxRects = 6;
    void Add(PixelRect r);
    void Clear() { _count = 0; }
    int size() const { return _count; }
    const PixelRect& operator[](int i) const { return _rects[i]; }
    const PixelRect* begin() const { return _rects.data(); }
    const PixelRect* end() const { return _rects.data() + _count; }
    // Pixels of the rectangles (those that overlap counted twice).
    long area() const;
    // Grows the rectangle `i` to hold `r` and merges what it then overlaps.
    void Grow(int i, PixelRect r);

private:
    void Remove(int i);
    void MergeOverlaps(int i);
    std::array<PixelRect, kMaxRects> _rects;
    int _count = 0;
};

struct DrawCommand {
    enum class Kind : std::uint8_t {
        Fill,      // `color` over `dst`
        Copy,      // the picture over `dst`, tinted by `color`, unturned and unmirrored
        Part,      // `source` (pixels of the picture) over `dst`
        Turn,      // a picture turned once (its own picture), copied unscaled to `dst`
        Turned,    // the picture over `dst` turned by `angle` and mirrored by `flip`, by the renderer
        Geometry,  // triangles, the frame's vertices and indices from `first`
    };
    Kind kind = Kind::Fill;
    std::uint8_t flip = 0;
    // A clip changes this command's pixels (a stretched copy, triangles, the renderer's own turn): it
    // is redrawn whole or not at all, never cut by an area's edge.
    bool whole = false;
    long textureId = 0;  // 0: none
    RectF dst;
    RectF source;
    float angle = 0;
    std::uint32_t color = 0;  // packed tint or fill colour
    int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    PixelRect bounds;  // the pixels it may touch, within the view
    // For the replay only, not compared.
    const Texture* texture = nullptr;
};

class DrawList {
public:
    struct Frame {
        std::vector<DrawCommand> commands;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        std::uint32_t clear = 0;
        bool covered = false;  // the first command covers the view with opaque pixels: no clear
        void Reset() {
            commands.clear();
            vertices.clear();
            indices.clear();
            covered = false;
        }
    };

    // The frame being recorded, and the one on the canvas (what was drawn last).
    Frame& current() { return _frames[_current]; }
    const Frame& current() const { return _frames[_current]; }
    const Frame& shown() const { return _frames[1 - _current]; }
    // A new frame begins, empty, cleared to `clear`. With `currentShown` the frame recorded so far
    // is the one now on the canvas; without, it was never drawn and the one shown stays.
    void Begin(std::uint32_t clear, bool currentShown);

    // True when the command is the same drawing in both frames (its vertices too).
    static bool Same(const Frame& a, const DrawCommand& ca, const Frame& b, const DrawCommand& cb);
    // The area where `next` differs from `shown` (see the top of this file). False when the whole
    // view must be drawn: the clears differ, or the changed area is more than `fullShare` of `view`.
    // `changed` holds the area on true, grown so that no `whole` command of `next` is cut.
    static bool Changed(const Frame& shown, const Frame& next, PixelRect view, float fullShare, RectSet& changed);

private:
    std::array<Frame, 2> _frames;
    int _current = 0;
};

}  // namespace engine
