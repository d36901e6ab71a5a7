#pragma once
// What the canvases draw with: the part of the renderer the UI uses, behind an interface so the UI
// can be drawn (and checked) without a window. UISystem hands the canvases one that draws through
// engine/render/Renderer.h.
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <string_view>

namespace engine {

class CanvasPainter {
public:
    virtual ~CanvasPainter() = default;
    virtual void FillRect(RectF dst, Color color) = 0;
    virtual void DrawTexture(const Texture* texture, RectF dst, float angleDegrees, bool flipX, bool flipY,
                             Color tint) = 0;
    virtual void DrawTexturePart(const Texture* texture, RectF source, RectF dst, Color tint) = 0;
    virtual void DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount) = 0;
    virtual const Texture* SpriteTexture(const Sprite& sprite, int pixelWidth, int pixelHeight) = 0;
    // The picture mirrored in its pixels, to be copied without a flip; null where the painter has
    // none (the caller then flips when it draws).
    virtual const Texture* MirroredSpriteTexture(const Sprite&, int /*pixelWidth*/, int /*pixelHeight*/,
                                                 bool /*mirrorX*/, bool /*mirrorY*/) {
        return nullptr;
    }
    virtual const Texture* TextTexture(std::string_view utf8, int pixelSize, Color color) = 0;
    // The line with its outline in one picture (Renderer::OutlinedTextTexture); null where the
    // painter has none (the caller then draws the outline as copies of the letters).
    virtual const Texture* OutlinedTextTexture(std::string_view /*utf8*/, int /*pixelSize*/, Color /*color*/,
                                               Color /*outline*/, int /*outlinePixels*/) {
        return nullptr;
    }
    virtual Vec2 TextureSize(const Texture* texture) = 0;
    virtual Vec2 MeasureText(std::string_view utf8, int pixelSize) = 0;
};

// The painter of a running game: straight through to Renderer::Get().
class RendererPainter final : public CanvasPainter {
public:
    void FillRect(RectF dst, Color color) override;
    void DrawTexture(const Texture* texture, RectF dst, float angleDegrees, bool flipX, bool flipY,
                     Color tint) override;
    void DrawTexturePart(const Texture* texture, RectF source, RectF dst, Color tint) override;
    void DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    const Texture* SpriteTexture(const Sprite& sprite, int pixelWidth, int pixelHeight) override;
    const Texture* MirroredSpriteTexture(const Sprite& sprite, int pixelWidth, int pixelHeight, bool mirrorX,
                                         bool mirrorY) override;
    const Texture* TextTexture(std::string_view utf8, int pixelSize, Color color) override;
    const Texture* OutlinedTextTexture(std::string_view utf8, int pixelSize, Color color, Color outline,
                                       int outlinePixels) override;
    Vec2 TextureSize(const Texture* texture) override;
    Vec2 MeasureText(std::string_view utf8, int pixelSize) override;
};

// Where a rectangle lands on the output: `rect` is its unturned box in pixels (origin top left),
// turned by `angleDegrees` clockwise on screen about its centre, mirrored as the scales say.
struct PixelQuad {
    RectF rect;
    float angleDegrees = 0;
    bool flipX = false;
    bool flipY = false;
};

}  // namespace engine
