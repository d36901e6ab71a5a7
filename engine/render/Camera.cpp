/*
 * Converts between world, screen and canvas points for an orthographic view, and keeps the
 * process-wide registry that main() answers from. Enabling and disabling maintain its list, while
 * SetMain stores a choice that main() checks again at each call. The conversions derive their
 * scale from the renderer's current output height and _size, so a resize takes effect at once.
 */
#include "engine/render/Camera.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Registry {
    std::vector<Camera*> enabled;  // in the order they were enabled
    Ref<Camera> chosen;
};

Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

Camera::Camera() = default;

// The list holds raw pointers, so a camera takes itself out here whether or not OnDisable ran
// first.
Camera::~Camera() {
    auto& list = R().enabled;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::main() {
    Registry& r = R();
    // A chosen camera that is switched off is passed over, not forgotten: it is main again once it
    // is back on.
    if (Camera* chosen = r.chosen.Get(); chosen && chosen->isActiveAndEnabled()) return chosen;
    return r.enabled.empty() ? nullptr : r.enabled.front();
}

void Camera::SetMain(Camera* camera) { R().chosen = Ref<Camera>(camera); }

void Camera::OnEnable() {
    auto& list = R().enabled;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
    auto& list = R().enabled;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// The floor keeps 2 * _size a usable divisor; zero, negative and NaN sizes all become 0.001.
void Camera::SetOrthographicSize(float halfHeight) { _size = halfHeight > 0.001f ? halfHeight : 0.001f; }

float Camera::aspect() const {
    const Vec2 canvas = Renderer::Get().canvasSize();
    return canvas.x / canvas.y;
}

Vec2 Camera::viewSize() const { return {2 * _size * aspect(), 2 * _size}; }

float Camera::pixelsPerUnit() const { return Renderer::Get().outputSize().y / (2 * _size); }

Vec2 Camera::centre() const { return transform().position().xy(); }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec2 out = Renderer::Get().outputSize();
    const float ppu = out.y / (2 * _size);
    const Vec2 c = centre();
    // With a 1920 × 1080 view and size 5, ppu is 108: a point one unit right of and above the
    // centre lands at (1068, 432).
    return {out.x / 2 + (world.x - c.x) * ppu, out.y / 2 - (world.y - c.y) * ppu, world.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec2 out = Renderer::Get().outputSize();
    const float ppu = out.y / (2 * _size);
    const Vec2 c = centre();
    return {c.x + (screen.x - out.x / 2) / ppu, c.y - (screen.y - out.y / 2) / ppu, screen.z};
}

Vec2 Camera::WorldToCanvas(Vec3 world) const {
    const Vec3 screen = WorldToScreenPoint(world);
    return Renderer::Get().ScreenToCanvas({screen.x, screen.y});
}

Vec3 Camera::CanvasToWorld(Vec2 canvas, float z) const {
    const Vec2 screen = Renderer::Get().CanvasToScreen(canvas);
    return ScreenToWorldPoint({screen.x, screen.y, z});
}

}  // namespace engine
