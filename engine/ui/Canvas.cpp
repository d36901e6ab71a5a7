/*
 * Keeps the enabled canvases, fits root ones to the camera's view and draws their trees. UpdateAll
 * gathers the shown roots in drawing order, then has each one placed and laid out; Draw walks a
 * canvas's objects and hands their graphics to the painter. Conversions go through the outermost
 * canvas, and those to and from pixels use the view stored when it was last placed. Canvas points
 * count from the top left with y down, while canvas space has y up.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasPainter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine {
namespace {

struct Registry {
    // Plain pointers, not owned: a canvas takes itself out when disabled and again when destroyed,
    // so none is left dangling.
    std::vector<Canvas*> enabled;
    long serial = 0;
    Canvas::ViewSource source;
    std::vector<Canvas*> scratch;  // reused by UpdateAll
};

Registry& R() {
    static Registry r;
    return r;
}

void Forget(Canvas* canvas) {
    auto& list = R().enabled;
    list.erase(std::remove(list.begin(), list.end(), canvas), list.end());
}

CanvasView LiveView() {
    CanvasView view;
    const Renderer& renderer = Renderer::Get();
    view.canvasSize = renderer.canvasSize();
    view.outputPixels = renderer.outputSize();
    float halfHeight = 5;
    if (const Camera* camera = Camera::main()) {
        const Vec3 at = camera->transform().position();
        view.centre = at.xy();
        view.cameraZ = at.z;
        halfHeight = camera->orthographicSize();
    }
    // The camera shows twice its half height: with 5 and a canvas 1080 units tall, 10 / 1080 is
    // about 0.0093 world units per canvas unit.
    view.worldPerUnit = 2 * halfHeight / view.canvasSize.y;
    return view;
}

// Draws `o`'s graphics, then its children in sibling order; a nested canvas that is hidden hides its
// subtree.
void DrawTree(const SceneObject& o, CanvasPainter& painter, const Canvas& root) {
    if (!o.activeSelf()) return;
    // Checks the components before drawing any, so a hidden nested canvas also silences a graphic
    // listed ahead of it on the same object. The root is exempt, as Draw has already checked it.
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) {
            if (const auto* nested = dynamic_cast<const Canvas*>(c.get()); nested && nested != &root) return;
            continue;
        }
        if (const auto* nested = dynamic_cast<const Canvas*>(c.get()); nested && nested != &root && !nested->drawn())
            return;
    }
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (const auto* g = dynamic_cast<const Graphic*>(c.get())) g->Draw(painter, root);
    }
    for (const auto& child : o.children()) DrawTree(*child, painter, root);
}

}  // namespace

Canvas::~Canvas() { Forget(this); }

bool Canvas::isRootCanvas() const {
    for (const SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
        if (o->GetComponent<Canvas>()) return false;
    }
    return true;
}

const Canvas& Canvas::Root() const {
    const Canvas* root = this;
    for (const SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
        // The walk does not stop at the first canvas found, so the outermost one wins.
        if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
    }
    return *root;
}

RectTransform& Canvas::rectTransform() const {
    auto* rect = AsRectTransform(&transform());
    ENGINE_ASSERT(rect, "the canvas on \"{}\" needs a RectTransform: create it with CreateCanvas or UseTransform",
                  sceneObject().name());
    return *rect;
}

float Canvas::pixelsPerUnit() const {
    const CanvasView& v = Root()._view;
    // An output 2160 pixels high gives 2 pixels per unit on a 1080 canvas; a view without height
    // gives 1 instead of dividing by zero.
    return v.canvasSize.y > 0 ? v.outputPixels.y / v.canvasSize.y : 1.0f;
}

// ---- conversions

Vec2 Canvas::PointToCanvasSpace(Vec2 canvasPoint) const {
    // With a rect at x -960, y -540 and 1080 high, the point (0, 0) becomes (-960, 540), the top
    // left corner.
    const UIRect r = Root().rectTransform().rect();
    return {canvasPoint.x + r.x, r.y + r.height - canvasPoint.y};
}

Vec2 Canvas::CanvasSpaceToPoint(Vec2 canvasSpace) const {
    const UIRect r = Root().rectTransform().rect();
    return {canvasSpace.x - r.x, r.y + r.height - canvasSpace.y};
}

Vec3 Canvas::CanvasPointToWorld(Vec2 canvasPoint) const {
    const Canvas& root = Root();
    return root.transform().TransformPoint({PointToCanvasSpace(canvasPoint), 0});
}

Vec2 Canvas::WorldToCanvasPoint(Vec3 world) const {
    // The view is orthographic: depth does not move a point on the canvas.
    const Canvas& root = Root();
    const Vec3 local = root.transform().InverseTransformPoint(world);
    return CanvasSpaceToPoint(local.xy());
}

Vec2 Canvas::ScreenToCanvasPoint(Vec2 screenPixels) const {
    const float ppu = pixelsPerUnit();
    return ppu > 0 ? screenPixels / ppu : screenPixels;
}

Vec2 Canvas::CanvasPointToScreen(Vec2 canvasPoint) const { return canvasPoint * pixelsPerUnit(); }

// ---- upkeep

void Canvas::Place(const CanvasView& view) {
    _view = view;
    RectTransform& rect = rectTransform();
    // Here and below, a value is set only when it differs, so an unchanged view calls no setter.
    if (rect.anchorMin() != Vec2{0.5f, 0.5f} || rect.anchorMax() != Vec2{0.5f, 0.5f}) {
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    }
    if (rect.pivot() != Vec2{0.5f, 0.5f}) rect.SetPivot({0.5f, 0.5f});
    if (rect.sizeDelta() != view.canvasSize) rect.SetSizeDelta(view.canvasSize);
    const Vec3 at{view.centre.x, view.centre.y, view.cameraZ - _planeDistance};
    if (rect.localPosition() != at) rect.SetLocalPosition(at);
    const Vec3 scale{view.worldPerUnit, view.worldPerUnit, 1};
    if (rect.localScale() != scale) rect.SetLocalScale(scale);
    if (rect.localRotation() != Rotation::Identity()) rect.SetLocalRotation(Rotation::Identity());
}

// The two tests differ: a canvas under a plain object counts as a root, yet Place writes local
// values, which match the world only without a parent. Such a canvas keeps its own transform.
void Canvas::UpdatePlacement() {
    if (!isRootCanvas()) return;
    // Placed as a root in its scene: the view's placement is the root's own.
    if (sceneObject().parent() != nullptr) return;
    Place(CurrentView());
}

void Canvas::UpdateCanvas() {
    UpdatePlacement();
    // Layout follows placement so that it works with the canvas size just set.
    rectTransform().UpdateLayout();
}

void Canvas::Draw(CanvasPainter& painter) const {
    if (!isShown()) return;
    DrawTree(sceneObject(), painter, *this);
}

// ---- all canvases

void Canvas::SetViewSource(ViewSource source) { R().source = std::move(source); }

CanvasView Canvas::CurrentView() {
    // A source that is set replaces the live view entirely; setting an empty one brings the live
    // view back.
    Registry& r = R();
    return r.source ? r.source() : LiveView();
}

void Canvas::CollectShown(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : R().enabled) {
        if (c->isShown() && c->isRootCanvas()) out.push_back(c);
    }
    // Serials are unique, so the order is total (and std::sort needs no buffer, unlike stable_sort).
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        // Orders 0, 5, 0 with serials 3, 1, 2 come out as serials 2, 3, 1.
        if (a->_sortingOrder != b->_sortingOrder) return a->_sortingOrder < b->_sortingOrder;
        return a->_enableSerial < b->_enableSerial;
    });
}

void Canvas::UpdateAll() {
    auto& list = R().scratch;
    CollectShown(list);
    for (Canvas* c : list) c->UpdateCanvas();
}

// ---- lifecycle

void Canvas::Awake() {
    (void)rectTransform();
    // Any scene with a canvas has the UI wired into its frames (again after a World::Reset).
    UISystem::Install();
}

void Canvas::OnEnable() {
    // Removing it first keeps a single entry per canvas.
    Forget(this);
    R().enabled.push_back(this);
    // A fresh serial at each enable puts a re-enabled canvas after the others of its sorting
    // order.
    _enableSerial = ++R().serial;
    if (AsRectTransform(&transform())) UpdateCanvas();
}

void Canvas::OnDisable() { Forget(this); }

}  // namespace engine
