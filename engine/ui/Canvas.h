#pragma once
// The root of a UI tree: a rectangle of the canvas's size (height 1080; width 1080 × aspect, 1920 at
// 16:9) that sits in the camera's view. Its root transform is placed at the view's centre and scaled
// so that one canvas unit is (camera height in world units) / 1080 world units: 10 / 1080 with the
// camera's size of 5. Canvases draw after the world, lower sorting orders first.
//
// Canvas points (canvas units, origin top left, y down) are what the input and the script driver
// speak; the rectangles themselves use y up from their pivots.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace engine {

class CanvasPainter;
class RectTransform;

// What a canvas needs to know of the camera and the output.
struct CanvasView {
    Vec2 centre{0, 0};              // world point at the centre of the view
    float cameraZ = 0;              // depth of the camera
    float worldPerUnit = 10.0f / 1080.0f;  // world units per canvas unit
    Vec2 canvasSize{1920, 1080};    // canvas units
    Vec2 outputPixels{1920, 1080};  // pixels of the output the canvas is drawn into
};

class Canvas : public Component {
public:
    Canvas() = default;
    ~Canvas() override;

    // drawing
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    // An undrawn canvas shows nothing and takes no pointer events.
    bool drawn() const { return _drawn; }
    void SetDrawn(bool drawn) { _drawn = drawn; }
    // Drawn, enabled, on an active object.
    bool isShown() const { return _drawn && isActiveAndEnabled(); }
    // Distance in front of the camera of the canvas's plane, world units.
    float planeDistance() const { return _planeDistance; }
    void SetPlaneDistance(float distance) { _planeDistance = distance; }
    // A canvas under another canvas is part of that one's tree; only root canvases place and draw.
    bool isRootCanvas() const;
    RectTransform& rectTransform() const;

    // space
    Vec2 size() const { return _view.canvasSize; }
    float worldPerUnit() const { return _view.worldPerUnit; }
    // Output pixels per canvas unit.
    float pixelsPerUnit() const;
    const CanvasView& view() const { return _view; }

    // conversions, from the placement last taken (UpdatePlacement takes the current one); a canvas
    // under another one converts as its root does
    Vec3 CanvasPointToWorld(Vec2 canvasPoint) const;
    Vec2 WorldToCanvasPoint(Vec3 world) const;
    Vec2 ScreenToCanvasPoint(Vec2 screenPixels) const;
    Vec2 CanvasPointToScreen(Vec2 canvasPoint) const;
    // Between canvas points (origin top left, y down) and the space of the root's rectangle (origin
    // at its pivot, y up), the space the rectangles lay out in.
    Vec2 PointToCanvasSpace(Vec2 canvasPoint) const;
    Vec2 CanvasSpaceToPoint(Vec2 canvasSpace) const;

    // upkeep
    // Follows the current view: size, position and scale of the root.
    void UpdatePlacement();
    // Placement, then the layout of the whole tree.
    void UpdateCanvas();
    // Draws the tree in sibling order (later siblings above earlier ones and their children).
    void Draw(CanvasPainter& painter) const;

    // all canvases
    // The view every canvas follows. By default the main camera (its centre, depth and size; size 5
    // at the origin without one) and the renderer's canvas and output; tests give a fixed view. An
    // empty source restores the default.
    using ViewSource = std::function<CanvasView()>;
    static void SetViewSource(ViewSource source);
    static CanvasView CurrentView();
    // Root canvases that are shown, in drawing order: by sorting order, then by the order they were
    // enabled. `out` is cleared first.
    static void CollectShown(std::vector<Canvas*>& out);
    // UpdateCanvas on every shown root canvas.
    static void UpdateAll();

    // lifecycle
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Place(const CanvasView& view);
    const Canvas& Root() const;

    int _sortingOrder = 0;
    bool _drawn = true;
    float _planeDistance = 10;
    CanvasView _view;
    long _enableSerial = 0;
};

}  // namespace engine
