#pragma once
// The orthographic camera the world is seen through. It looks down −z at its transform's world
// position; `orthographicSize` is half the view's height in world units (5: ten units tall), and the
// view is as wide as the canvas's aspect. Screen points are pixels of the view (Renderer), origin top
// left, y down; canvas points are canvas units (height 1080), origin top left. z passes through.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    // The camera the world is drawn through: the one set as main while it is active and enabled,
    // else the first enabled camera on an active object; nullptr when there is none.
    static Camera* main();
    // Makes this camera the main one (nullptr: back to the first enabled one).
    static void SetMain(Camera* camera);

    // set-up
    float orthographicSize() const { return _size; }
    void SetOrthographicSize(float halfHeight);
    Color backgroundColor() const { return _background; }
    void SetBackgroundColor(Color sky) { _background = sky; }

    // view
    // Width over height of the canvas.
    float aspect() const;
    // The view's size in world units (17.8 × 10 at 16:9 with size 5).
    Vec2 viewSize() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;
    // The world point at the centre of the view.
    Vec2 centre() const;

    // conversions
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec2 WorldToCanvas(Vec3 world) const;
    Vec3 CanvasToWorld(Vec2 canvas, float z = 0) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float _size = 5;
    Color _background{49, 77, 121, 255};
};

}  // namespace engine
