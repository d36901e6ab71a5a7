/*
 * Passes each painter call on to the renderer that Renderer::Get() returns, with arguments and
 * results unchanged and no state kept here. Texture pointers obtained from the sprite and text
 * calls are meant to be handed back in to the draw calls or to TextureSize.
 */
#include "engine/ui/CanvasPainter.h"

namespace engine {

void RendererPainter::FillRect(RectF dst, Color color) { Renderer::Get().FillRect(dst, color); }

void RendererPainter::DrawTexture(const Texture* texture, RectF dst, float angleDegrees, bool flipX, bool flipY,
                                  Color tint) {
    Renderer::Get().DrawTexture(texture, dst, angleDegrees, flipX, flipY, tint);
}

void RendererPainter::DrawTexturePart(const Texture* texture, RectF source, RectF dst, Color tint) {
    Renderer::Get().DrawTexturePart(texture, source, dst, tint);
}

void RendererPainter::DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount,
                                   const int* indices, int indexCount) {
    Renderer::Get().DrawGeometry(texture, vertices, vertexCount, indices, indexCount);
}

const Texture* RendererPainter::SpriteTexture(const Sprite& sprite, int pixelWidth, int pixelHeight) {
    return Renderer::Get().SpriteTexture(sprite, pixelWidth, pixelHeight);
}

// Uses the same renderer call as SpriteTexture, with the two mirror flags added. A non-null result
// is already mirrored, so flipping it again while drawing would undo the mirroring.
const Texture* RendererPainter::MirroredSpriteTexture(const Sprite& sprite, int pixelWidth, int pixelHeight,
                                                      bool mirrorX, bool mirrorY) {
    return Renderer::Get().SpriteTexture(sprite, pixelWidth, pixelHeight, mirrorX, mirrorY);
}

const Texture* RendererPainter::TextTexture(std::string_view utf8, int pixelSize, Color color) {
    return Renderer::Get().TextTexture(utf8, pixelSize, color);
}

// A non-null result already contains the outline, so drawing the letter copies too would double
// it.
const Texture* RendererPainter::OutlinedTextTexture(std::string_view utf8, int pixelSize, Color color,
                                                    Color outline, int outlinePixels) {
    return Renderer::Get().OutlinedTextTexture(utf8, pixelSize, color, outline, outlinePixels);
}

// A static call, so this one needs no renderer instance.
Vec2 RendererPainter::TextureSize(const Texture* texture) { return Renderer::TextureSize(texture); }

Vec2 RendererPainter::MeasureText(std::string_view utf8, int pixelSize) {
    return Renderer::Get().MeasureText(utf8, pixelSize);
}

}  // namespace engine
