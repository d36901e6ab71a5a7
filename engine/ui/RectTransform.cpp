#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine {
namespace {
// An axis scaled to zero has no inverse; it maps to 0 instead of infinity or NaN.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

RectTransform* AsRect(Transform* t) { return AsRectTransform(t); }

// The transform of the root canvas's object, or nullptr.
const Transform* RootOf(const RectTransform& rect) {
    const Canvas* canvas = rect.canvas();
    return canvas ? &canvas->sceneObject().transform() : nullptr;
}
}  // namespace

// AsRectTransform tests this flag before its static_cast.
RectTransform::RectTransform(SceneObject& owner) : Transform(owner) { _isRect = true; }

// ---- layout

template <typename F>
void RectTransform::ChangeShape(F change) {
    // Moves made through the Transform are taken in while the old shapes still hold, then the
    // change, then every rectangle below is laid out in the new shape.
    ResolveTree();
    // Without the resolve before it, a pending local position would be measured from the new
    // anchor point and give a different anchored position.
    change();
    ApplyTree();
}

void RectTransform::SetAnchorMin(Vec2 anchor) {
    ChangeShape([&] { _anchorMin = anchor; });
}

void RectTransform::SetAnchorMax(Vec2 anchor) {
    ChangeShape([&] { _anchorMax = anchor; });
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    ChangeShape([&] {
        _anchorMin = min;
        _anchorMax = max;
    });
}

void RectTransform::SetPivot(Vec2 pivot) {
    ChangeShape([&] { _pivot = pivot; });
}

Vec2 RectTransform::anchoredPosition() const {
    const Vec3 local = localPosition();
    // A move not yet taken in is converted on the fly, as Resolve would do it, but without storing
    // anything.
    if (local.x != _written.x || local.y != _written.y) return local.xy() - AnchorReference();
    return _anchored;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    // Only this rectangle moves: its descendants are placed relative to it.
    Resolve();
    _anchored = position;
    Apply();
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
    ChangeShape([&] { _sizeDelta = sizeDelta; });
}

void RectTransform::SetSize(Vec2 size) {
    const RectTransform* p = parentRect();
    const Vec2 parentSize = p ? p->rect().size() : Vec2{0, 0};
    // Takes off the part the anchors already stretch: in a parent 800 wide with anchors 0.25 and
    // 0.75, a width of 500 needs a delta of 500 − 400 = 100.
    SetSizeDelta({size.x - parentSize.x * (_anchorMax.x - _anchorMin.x),
                  size.y - parentSize.y * (_anchorMax.y - _anchorMin.y)});
}

Vec2 RectTransform::offsetMin() const {
    const Vec2 a = anchoredPosition();
    return {a.x - _sizeDelta.x * _pivot.x, a.y - _sizeDelta.y * _pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    const Vec2 a = anchoredPosition();
    return {a.x + _sizeDelta.x * (1 - _pivot.x), a.y + _sizeDelta.y * (1 - _pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 offset) {
    ChangeShape([&] {
        // Reading _anchored directly is valid because ChangeShape has already resolved pending
        // moves.
        const Vec2 a = _anchored;
        const Vec2 now{a.x - _sizeDelta.x * _pivot.x, a.y - _sizeDelta.y * _pivot.y};
        const Vec2 d = offset - now;
        // Size and pivot change together so that the upper right corner stays put. With anchored
        // 0, delta 100 and pivot 0.5 the offsets are −50 and 50; setting the minimum to −30 gives
        // d = 20, delta 80 and anchored 10, so the maximum is still 10 + 40 = 50.
        _sizeDelta -= d;
        _anchored += Vec2{d.x * (1 - _pivot.x), d.y * (1 - _pivot.y)};
    });
}

void RectTransform::SetOffsetMax(Vec2 offset) {
    ChangeShape([&] {
        const Vec2 a = _anchored;
        const Vec2 now{a.x + _sizeDelta.x * (1 - _pivot.x), a.y + _sizeDelta.y * (1 - _pivot.y)};
        const Vec2 d = offset - now;
        // The mirror case: the pivot moves by its own fraction of d, which keeps the lower left
        // corner in place.
        _sizeDelta += d;
        _anchored += Vec2{d.x * _pivot.x, d.y * _pivot.y};
    });
}

// The point of the parent's rectangle (in the parent's space) that the anchored position is
// measured from: within the anchor area, at the pivot's fraction. Without a parent rectangle the
// anchored position is the local position.
Vec2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return {0, 0};
    const UIRect r = p->rect();
    // The parent's rectangle has its origin at the parent's pivot, as local positions do. For a
    // parent 200 wide with a centred pivot, r.x is −100, so anchors both at 1 give −100 + 200 =
    // 100.
    return {r.x + r.width * (_anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x),
            r.y + r.height * (_anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y)};
}

void RectTransform::Resolve() {
    const Vec3 local = localPosition();
    // Exact comparison is intended: _written is a copy of the position last laid out or taken in,
    // so any difference is an outside move. z takes no part in the layout.
    if (local.x == _written.x && local.y == _written.y) return;
    _anchored = local.xy() - AnchorReference();
    _written = local.xy();
}

void RectTransform::Apply() {
    const Vec2 at = AnchorReference() + _anchored;
    const Vec3 local = localPosition();
    // Writes only on a real difference, and carries z over unchanged.
    if (local.x != at.x || local.y != at.y) SetLocalPosition({at.x, at.y, local.z});
    _written = at;
}

// `Step` (Resolve or Apply) on this rectangle and the rectangles below it, pre-order, skipping the
// subtrees where no transform was set after `since` (0: none is skipped).
template <void (RectTransform::*Step)()>
void RectTransform::WalkSince(unsigned long since) {
    if (subtreeStamp() <= since) return;
    (this->*Step)();
    const int n = childCount();
    for (int i = 0; i < n; ++i) {
        if (RectTransform* child = AsRect(GetChild(i))) child->WalkSince<Step>(since);
    }
}

void RectTransform::ResolveTree() { WalkSince<&RectTransform::Resolve>(0); }

void RectTransform::ApplyTree() { WalkSince<&RectTransform::Apply>(0); }

void RectTransform::UpdateLayout() {
    // Shapes are laid out when they change; what is left is moves made through the Transform. A
    // subtree with no transform set since the last layout has nothing to take in (each rectangle
    // there still holds the local position it was laid out at), so it is not walked. This
    // rectangle's own move (a canvas following the camera) moves its subtree without changing its
    // layout.
    const unsigned long since = _laidOutStamp;
    const int n = childCount();
    Resolve();
    for (int i = 0; i < n; ++i) {
        if (RectTransform* child = AsRect(GetChild(i))) child->WalkSince<&RectTransform::Resolve>(since);
    }
    Apply();
    for (int i = 0; i < n; ++i) {
        if (RectTransform* child = AsRect(GetChild(i))) child->WalkSince<&RectTransform::Apply>(since);
    }
    _laidOutStamp = GlobalChangeStamp();
}

// ---- queries

UIRect RectTransform::rect() const {
    const RectTransform* p = parentRect();
    const Vec2 parentSize = p ? p->rect().size() : Vec2{0, 0};
    // The size depends on the parent's size but not on any position. With a parent 400 wide,
    // anchors 0 and 1, a delta of −20 and pivot 0.5, w is 380 and the left edge is at −190.
    const float w = parentSize.x * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x;
    const float h = parentSize.y * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y;
    return {-_pivot.x * w, -_pivot.y * h, w, h};
}

void RectTransform::GetWorldCorners(Vec3 (&corners)[4]) const {
    const UIRect r = rect();
    corners[0] = TransformPoint({r.x, r.y, 0});
    corners[1] = TransformPoint({r.x, r.y + r.height, 0});
    corners[2] = TransformPoint({r.x + r.width, r.y + r.height, 0});
    corners[3] = TransformPoint({r.x + r.width, r.y, 0});
}

RectTransform* RectTransform::parentRect() const { return AsRect(parent()); }

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (const SceneObject* o = &sceneObject(); o; o = o->parent()) {
        // Keeps overwriting on the way up, so the outermost of nested canvases wins.
        if (Canvas* c = o->GetComponent<Canvas>()) found = c;
    }
    return found;
}

Vec3 RectTransform::LocalToCanvasSpace(Vec3 local) const {
    const Canvas* c = canvas();
    return UpToRoot(local, c ? &c->sceneObject().transform() : nullptr);
}

Vec3 RectTransform::LocalToCanvasSpace(Vec3 local, const Canvas& root) const {
    return UpToRoot(local, &root.sceneObject().transform());
}

Vec3 RectTransform::UpToRoot(Vec3 local, const Transform* root) const {
    Vec3 p = local;
    for (const Transform* t = this; t && t != root; t = t->parent()) {
        p = t->localPosition() + t->localRotation().Apply(p.Scaled(t->localScale()));
    }
    return p;
}

namespace {
Vec3 DownFrom(const Transform* t, const Transform* root, Vec3 p) {
    if (!t || t == root) return p;
    // Recurses to the top first, because the outermost placement must be undone before the inner
    // ones.
    const Vec3 q = DownFrom(t->parent(), root, p);
    // Undoes one level of LocalToCanvasSpace in reverse order: position, then rotation, then
    // scale.
    const Vec3 u = t->localRotation().Inverse().Apply(q - t->localPosition());
    const Vec3 s = t->localScale();
    return {SafeDiv(u.x, s.x), SafeDiv(u.y, s.y), SafeDiv(u.z, s.z)};
}
}  // namespace

Vec3 RectTransform::CanvasSpaceToLocal(Vec3 canvasSpace) const {
    return DownFrom(this, RootOf(*this), canvasSpace);
}

Vec2 RectTransform::LocalToCanvasPoint(Vec2 local) const {
    const Canvas* c = canvas();
    if (!c) return {0, 0};
    return c->CanvasSpaceToPoint(LocalToCanvasSpace({local, 0}).xy());
}

Vec2 RectTransform::canvasCentre() const { return LocalToCanvasPoint(rect().centre()); }

bool RectTransform::ContainsCanvasPoint(Vec2 canvasPoint) const {
    Vec2 local;
    // Testing in local space accounts for rotation and scale; points on the edges count as inside,
    // and a rectangle on no canvas contains nothing.
    return CanvasPointToLocal(*this, canvasPoint, local) && rect().Contains(local);
}

// ---- conversions

bool RectTransform::CanvasPointToLocal(const RectTransform& rect, Vec2 canvasPoint, Vec2& localOut) {
    const Canvas* c = rect.canvas();
    // On failure localOut is left untouched, so callers must check the result before using it.
    if (!c) return false;
    localOut = rect.CanvasSpaceToLocal({c->PointToCanvasSpace(canvasPoint), 0}).xy();
    return true;
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                       Vec2& localOut) {
    const Canvas* c = rect.canvas();
    if (!c) return false;
    return CanvasPointToLocal(rect, c->ScreenToCanvasPoint(screenPoint), localOut);
}

}  // namespace engine
