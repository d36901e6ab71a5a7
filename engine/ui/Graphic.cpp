#include "engine/ui/Graphic.h"

#include "engine/core/Assert.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <cmath>

namespace engine {
namespace {
// Adding 127 before the division rounds to nearest: 128 × 127 gives 16383 / 255 = 64, where plain
// truncation would give 63.
std::uint8_t MulChannel(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

// The scale of `rect` relative to its root canvas.
Vec2 ScaleInCanvas(const RectTransform& rect, const Canvas& canvas) {
    const Vec3 own = rect.lossyScale();
    const Vec3 root = canvas.sceneObject().transform().lossyScale();
    // A root scale of zero on an axis would divide by zero, so that axis keeps its own scale.
    return {root.x != 0 ? own.x / root.x : own.x, root.y != 0 ? own.y / root.y : own.y};
}
}  // namespace

Color Multiply(Color a, Color b) {
    return {MulChannel(a.r, b.r), MulChannel(a.g, b.g), MulChannel(a.b, b.b), MulChannel(a.a, b.a)};
}

RectTransform* Graphic::rectTransform() const { return AsRectTransform(&transform()); }

bool Graphic::Raycast(Vec2 canvasPoint) const {
    const RectTransform* rect = rectTransform();
    return rect && rect->ContainsCanvasPoint(canvasPoint);
}

void Graphic::Awake() {
    ENGINE_ASSERT(rectTransform(), "the {} on \"{}\" needs a RectTransform: create the object with CreateUIObject",
                  TypeName(), sceneObject().name());
}

Vec2 Graphic::LocalToPixels(const Canvas& canvas, Vec2 local) const {
    const RectTransform* rect = rectTransform();
    if (!rect) return {0, 0};
    // `canvas` is the root canvas drawing this graphic, the one the rectangle would look for.
    return canvas.CanvasPointToScreen(canvas.CanvasSpaceToPoint(rect->LocalToCanvasSpace({local, 0}, canvas).xy()));
}

float Graphic::PixelsPerLocalUnit(const Canvas& canvas) const {
    const RectTransform* rect = rectTransform();
    if (!rect) return 0;
    return std::fabs(ScaleInCanvas(*rect, canvas).y) * canvas.pixelsPerUnit();
}

PixelQuad Graphic::PixelPlacement(const Canvas& canvas, UIRect local) const {
    PixelQuad quad;
    const RectTransform* rect = rectTransform();
    if (!rect) return quad;
    const Vec2 scale = ScaleInCanvas(*rect, canvas);
    const float ppu = canvas.pixelsPerUnit();
    const Vec2 centre = LocalToPixels(canvas, local.centre());
    const float w = std::fabs(local.width * scale.x) * ppu;
    const float h = std::fabs(local.height * scale.y) * ppu;
    // The box is built around the mapped centre because the turn is about that point: centre x 400
    // and width 100 give a left edge of 350.
    quad.rect = {centre.x - w / 2, centre.y - h / 2, w, h};
    // The root sits unturned, so the world turn is the turn within the canvas. Counter-clockwise
    // with y up is clockwise on a y-down screen.
    const Rotation turn = rect->rotation();
    quad.angleDegrees = -turn.PlaneAngle();
    // A half turn about Y mirrors the picture as a negative x scale does, so the two together
    // cancel out.
    quad.flipX = (scale.x < 0) != turn.halfTurnY;
    quad.flipY = scale.y < 0;
    return quad;
}

}  // namespace engine
