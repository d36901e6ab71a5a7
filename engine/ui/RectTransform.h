#pragma once
// The placement of a UI object: a rectangle laid out in its parent's rectangle by anchors, pivot,
// anchored position and size delta, all in canvas units with y up. It is also a Transform: the
// canvas root sits in the camera's view, so every rectangle has a world position too, and moving a
// UI object in world units (SetPosition, Translate) moves its anchored position with it.
//
// Layout, per axis: the anchors are fractions of the parent's rectangle; the rectangle's size is
// parentSize × (anchorMax − anchorMin) + sizeDelta; the anchored position is the pivot's offset from
// the point of the anchor area at the pivot's fraction. The local position (relative to the parent's
// pivot) follows from that.
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Canvas;

// A rectangle in a RectTransform's own space (origin at its pivot), y up.
struct UIRect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower left corner

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const UIRect&) const = default;
};

class RectTransform;

// The transform as a RectTransform, or nullptr.
inline RectTransform* AsRectTransform(Transform* t);
inline const RectTransform* AsRectTransform(const Transform* t);

class RectTransform : public Transform {
public:
    // Starts centred in its parent, 100 × 100, pivot at the centre.
    explicit RectTransform(SceneObject& owner);

    // layout
    Vec2 anchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vec2 anchor);
    Vec2 anchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vec2 anchor);
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 pivot() const { return _pivot; }
    void SetPivot(Vec2 pivot);
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    Vec2 sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vec2 sizeDelta);
    // The size delta that gives this rectangle `size` with its current anchors.
    void SetSize(Vec2 size);
    // The lower left and upper right corners relative to the anchors' corners.
    Vec2 offsetMin() const;
    void SetOffsetMin(Vec2 offset);
    Vec2 offsetMax() const;
    void SetOffsetMax(Vec2 offset);

    // queries
    // The rectangle in this object's own space.
    UIRect rect() const;
    // The rectangle's corners in world space: lower left, upper left, upper right, lower right.
    void GetWorldCorners(Vec3 (&corners)[4]) const;
    // The rectangle's centre as a canvas point (canvas units, origin top left), or (0, 0) outside a canvas.
    Vec2 canvasCentre() const;
    // The parent's rectangle transform, or nullptr.
    RectTransform* parentRect() const;
    // The root canvas this rectangle belongs to, or nullptr.
    Canvas* canvas() const;
    // Is the canvas point inside the rectangle as drawn (with scales and rotations)?
    bool ContainsCanvasPoint(Vec2 canvasPoint) const;

    // conversions
    // A screen point (output pixels, origin top left, as the camera projects) into a point of the
    // rectangle's own space. False when the rectangle is on no canvas.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, Vec2& localOut);
    // A canvas point (canvas units, origin top left) into a point of the rectangle's own space.
    static bool CanvasPointToLocal(const RectTransform& rect, Vec2 canvasPoint, Vec2& localOut);
    // A point of the rectangle's own space as a canvas point, or (0, 0) outside a canvas.
    Vec2 LocalToCanvasPoint(Vec2 local) const;
    // A point of the rectangle's own space in the space of its root canvas's rectangle (the canvas
    // units the root lays out in, y up), following every local placement up to the root.
    Vec3 LocalToCanvasSpace(Vec3 local) const;
    // The same, with the root canvas this rectangle lies under already known (a drawing pass).
    Vec3 LocalToCanvasSpace(Vec3 local, const Canvas& root) const;
    Vec3 CanvasSpaceToLocal(Vec3 canvasSpace) const;

    // layout upkeep
    // Takes in moves made through the Transform and lays out this rectangle and its descendants again
    // (the canvas does it every frame; every change of anchors, pivot, size or anchored position
    // lays out the rectangle and its descendants at once, so their world placements are current).
    void UpdateLayout();

private:
    // A point of the rectangle's own space, placed by every transform up to `root` (not included).
    Vec3 UpToRoot(Vec3 local, const Transform* root) const;
    Vec2 AnchorReference() const;
    void Resolve();
    void Apply();
    void ResolveTree();
    void ApplyTree();
    template <void (RectTransform::*Step)()>
    void WalkSince(unsigned long since);
    template <typename F>
    void ChangeShape(F change);

    Vec2 _anchorMin{0.5f, 0.5f};
    Vec2 _anchorMax{0.5f, 0.5f};
    Vec2 _pivot{0.5f, 0.5f};
    Vec2 _anchored{0, 0};
    Vec2 _sizeDelta{100, 100};
    // The local position this rectangle last laid out: a different one was set through the
    // Transform, and is taken in as a new anchored position.
    Vec2 _written{0, 0};
    // Transform::GlobalChangeStamp() after the last layout of this subtree from UpdateLayout.
    unsigned long _laidOutStamp = 0;
};

inline RectTransform* AsRectTransform(Transform* t) {
    return t && t->isRectTransform() ? static_cast<RectTransform*>(t) : nullptr;
}
inline const RectTransform* AsRectTransform(const Transform* t) {
    return t && t->isRectTransform() ? static_cast<const RectTransform*>(t) : nullptr;
}

}  // namespace engine
