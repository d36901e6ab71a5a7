#pragma once
// Drawing onto the window or the offscreen target, in screen pixels (origin top left). The world
// (through the camera) and the UI canvas both draw through here. SDL stays behind this header.
//
// A frame runs from Clear to Present. Its drawings are recorded, not drawn at once: at the present
// (or when its pixels are read) the frame is compared with the one on the canvas and only the area
// that changed is drawn again (DrawList.h). A target that does not keep its pixels between presents
// (an accelerated renderer's back buffer) has every frame drawn whole, as have the first frame, the
// one after a resize or a scene change, and frames where most of the view changed.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace engine {

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    static constexpr Color White() { return {255, 255, 255, 255}; }
    static constexpr Color Black() { return {0, 0, 0, 255}; }
    bool operator==(const Color&) const = default;
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
};

struct Vertex {
    Vec2 position;  // screen pixels
    Color color;
    Vec2 uv;        // 0..1 over the texture
};

// A texture made by the renderer; owned by its caches, valid until the next resize or Shutdown.
// Ask the cache again each frame rather than keeping the pointer: an entry that has not been asked
// for during the current frame may make room for new ones when a cache is full.
struct Texture;

enum class TextAlign { Left, Center, Right };

class Renderer {
public:
    static Renderer& Get();

    // Size of the target in pixels (the window's drawable size, or 1920 × 1080 offscreen).
    Vec2 outputSize() const;
    bool ready() const;

    void Clear(Color color);
    void FillRect(RectF dst, Color color);
    // The texture stretched over `dst`, turned by `angleDegrees` (clockwise on screen) about its
    // centre, mirrored as asked, multiplied by `tint`. A turned or mirrored copy draws the picture
    // turned to the nearest kTurnStepDegrees, made once.
    void DrawTexture(const Texture* texture, RectF dst, float angleDegrees = 0, bool flipX = false,
                     bool flipY = false, Color tint = Color::White());
    // Part of a texture: `source` in 0..1 of its width and height.
    void DrawTexturePart(const Texture* texture, RectF source, RectF dst, Color tint = Color::White());
    // Triangles (three indices each) over a texture, or untextured when `texture` is null.
    void DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount);

    // The sprite's pixels at exactly this pixel size (rasterised once per size and cached). Ask for
    // the size the copy will cover: the software renderer draws `dst` at its whole pixels
    // (truncated), and a copy of a picture of another size is stretched, blended, into a temporary
    // picture every frame.
    const Texture* SpriteTexture(const Sprite& sprite, int pixelWidth, int pixelHeight);
    // The same, mirrored in its pixels: drawn unturned, it needs no flip when copied (a flipped copy
    // goes through a temporary turned picture).
    const Texture* SpriteTexture(const Sprite& sprite, int pixelWidth, int pixelHeight, bool mirrorX, bool mirrorY);
    // The whole pixels a copy to `dst` covers in the software renderer (its width and height).
    static int CoveredPixels(float length) { return static_cast<int>(length); }
    // A line of UTF-8 text at a pixel size and colour (cached by text, size and colour).
    const Texture* TextTexture(std::string_view utf8, int pixelSize, Color color);
    // The same line in `color` with an outline in `outline` around its letters, as one picture with
    // its colours in it, drawn untinted: the letters in the outline colour at the eight
    // OutlineOffsets, the letters in their colour over them. `outlinePixels` larger on every side
    // than the plain line (its letters start `outlinePixels` in). Cached like the plain lines.
    const Texture* OutlinedTextTexture(std::string_view utf8, int pixelSize, Color color, Color outline,
                                       int outlinePixels);
    // Where the eight copies of an outline this many pixels wide go around the letters.
    struct Offset {
        int x, y;
    };
    static std::array<Offset, 8> OutlineOffsets(int outlinePixels);
    // Size in pixels of a texture.
    static Vec2 TextureSize(const Texture* texture);
    // The pixel size at which the text's widest line fits `maxWidth`, at most `pixelSize`.
    int FitTextSize(std::string_view utf8, int pixelSize, float maxWidth);
    // Size in pixels of a line of text.
    Vec2 MeasureText(std::string_view utf8, int pixelSize);
    // Text with glyphs the main font lacks (Chinese lines) is drawn with the first of these files
    // that exists, a font with those glyphs; without one it draws as boxes, said once in the log.
    static void SetFallbackFonts(std::vector<std::string> files);
    static std::vector<std::string> DefaultFallbackFonts();

    // Reads one pixel of the last drawn frame (tests' probe pixels).
    Color ReadPixel(int x, int y) const;
    bool SavePng(const std::filesystem::path& file) const;

    // ---- target (opened by the platform window, tests and benchmarks)
    // Draws offscreen into a target of this size with the software renderer.
    bool OpenOffscreen(int width, int height);
    // Draws into a window: accelerated with vsync when offered, software otherwise.
    bool OpenWindow(SDL_Window* window);
    // Frees every texture, font and the target; the view falls back to 1920 × 1080.
    void Shutdown();
    // Draws what changed of the frame and shows it (windowed): only the rectangles drawn again go
    // to the window; with nothing changed the window keeps its picture. Clear begins the next one.
    void Present();
    // The target's pixels are not what the renderer drew (the window was uncovered, its surface
    // made anew): the next frame is drawn and shown whole. What the frame recorded so far is dropped.
    void Invalidate();
    // Every frame drawn whole (the same pixels, the comparison for tests); also asked for by the
    // environment variable FLOCKUP_FULL_REDRAW=1.
    void SetFullRedraw(bool on);
    bool fullRedraw() const;
    // The window's drawable size changed: the view is fitted again and sprite pixels are made anew
    // at their new sizes, a few each frame; until then the old ones are drawn stretched.
    void OnResize();
    // Another scene was switched in: in the next frame the pictures the old scene drew are let go
    // before the new scene's are made (the few both draw are made again), so the two sets of
    // pictures are never held together.
    void SceneChanged();
    // True when presenting waits for the display's refresh.
    bool vsync() const;

    // ---- view and canvas
    // Screen pixels are those of the view: the target, or its letterboxed middle when the target is
    // wider than 21:9 or narrower than 4:3 (black bars beyond). Origin top left of the view.
    // The view within a drawable area of this size.
    static RectF FitView(Vec2 drawable);
    // The view within the target, in target pixels.
    RectF view() const;
    // The whole target in pixels (the window's drawable size), bars included.
    Vec2 targetSize() const;
    // The UI canvas: 1080 units tall, as wide as the view's aspect (1920 at 16:9).
    static constexpr float kCanvasHeight = 1080;
    Vec2 canvasSize() const;
    // Screen pixels per canvas unit.
    float canvasScale() const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
    Vec2 ScreenToCanvas(Vec2 screen) const;
    // A point of the whole target (window pixels after high-DPI scaling) into screen pixels.
    Vec2 TargetToScreen(Vec2 target) const;

    // ---- counters (tests, benchmarks)
    struct Stats {
        long spriteRasters = 0;  // sprite pictures made (cache misses)
        long vectorRasters = 0;  // of those, SVG pictures rasterised (the others read from the disk, or bitmaps)
        long textRenders = 0;    // text pictures made (cache misses)
        int spriteCacheSize = 0;
        int textCacheSize = 0;
        long spriteCacheBytes = 0;  // pixels kept, 4 bytes each
        long textCacheBytes = 0;
        // Since the target was opened: copies of pictures, and of those the ones stretched (the
        // picture is not the covered size), turned or mirrored (through a temporary picture), and
        // the pixels they cover, blended or copied; triangle batches; filled rectangles.
        long copies = 0;
        long stretchedCopies = 0;
        long turnedCopies = 0;
        long blendedPixels = 0;
        long copiedPixels = 0;
        long geometryDraws = 0;
        long fills = 0;
        // Turned pictures made (a turned copy draws the cached turn nearest its angle).
        long turnRasters = 0;
        int turnCacheSize = 0;
        long turnCacheBytes = 0;
        // Frames drawn: whole, in part (only what changed), or not at all (nothing changed); the
        // pixels drawn again (the whole view for a whole frame).
        long wholeFrames = 0;
        long partFrames = 0;
        long stillFrames = 0;
        long redrawnPixels = 0;
    };
    Stats stats() const;
    // Budgets of the caches in bytes of pixels, whatever the number of pictures; entries asked for
    // in the current frame are never dropped, nor, up to kWorkingSetLimit times the budget, those the
    // scene keeps asking for (the frames of its animations). Sprites: a few screens of the view, at
    // least the minimum.
    static constexpr long kWorkingSetLimit = 4;
    static constexpr float kSpriteCacheScreens = 2;
    static constexpr long kSpriteCacheMinBytes = 4L << 20;
    static constexpr long kTextCacheBytes = 1L << 20;
    // Turned copies draw a picture turned once to the nearest step of this many degrees, kept in
    // a cache of its own: a screen of the view's pixels, at least the minimum.
    static constexpr int kTurnStepDegrees = 3;
    static constexpr long kTurnCacheMinBytes = 1L << 20;
    // After a change of size, a frame makes at most this many sprite pictures of the new size, and
    // none more once those it made cover this part of the view's pixels (it makes each one it needs
    // when no picture of another size can stand in for it).
    static constexpr int kPicturesPerFrameAfterResize = 2;
    static constexpr float kViewPerFrameAfterResize = 0.25f;
};

}  // namespace engine
