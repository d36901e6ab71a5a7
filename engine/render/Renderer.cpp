#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/platform/AssetLoader.h"
#include "engine/platform/SafeFile.h"
#include "engine/render/DrawList.h"
#include "engine/render/PictureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace engine {

struct Texture {
    SDL_Texture* handle = nullptr;
    int width = 0;
    int height = 0;
    std::uint8_t baseAlpha = 255;  // text drawn in a translucent colour
    bool opaque = false;           // every pixel fully opaque: copied without blending when untinted
    // A large picture in tiles of kTile × kTile pixels, row by row: kClear (nothing to draw),
    // kSolid (copied without blending) or kMixed (blended). Empty for small or opaque pictures.
    std::vector<std::uint8_t> tiles;
    int tileColumns = 0;
    // An opaque picture whose columns are all alike (a sky's vertical gradient) keeps only its
    // leftmost `stripWidth` columns in `handle`, drawn side by side; 0 otherwise. The whole picture
    // is made from `strip` only when a copy needs it (turned, stretched, in part, as triangles).
    int stripWidth = 0;
    SDL_Surface* strip = nullptr;
    mutable SDL_Texture* whole = nullptr;
    long id = 0;  // names the picture in the cache of its turns
    // A turned picture: where its corner goes from the corner of the unturned copy.
    int originX = 0, originY = 0;
};

namespace {

namespace fs = std::filesystem;

constexpr int kMaxRasterSide = 4096;
// Pictures of this many pixels or more are drawn tile by tile: their fully transparent tiles are
// skipped, their fully opaque ones copied (a sky layer, a start picture: mostly one or the other).
constexpr int kTile = 16;
constexpr long kTiledPixels = 128L * 128L;
// Columns kept of a picture whose columns are all alike, when it is at least four times as wide.
constexpr int kStrip = 64;
enum : std::uint8_t { kClear = 0, kSolid = 1, kMixed = 2 };
constexpr float kMinAspect = 4.0f / 3.0f;
constexpr float kMaxAspect = 21.0f / 9.0f;
constexpr const char* kSystemFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
// For lines with glyphs the main font lacks (the log's Chinese lines): small fonts with CJK glyphs
// (and Latin ones), from Debian's packages; fonts-wqy-microhei first.
const std::vector<std::string> kFallbackFonts = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

struct TextureDeleter {
    void operator()(Texture* t) const {
        if (t->handle) SDL_DestroyTexture(t->handle);
        if (t->whole) SDL_DestroyTexture(t->whole);
        if (t->strip) SDL_FreeSurface(t->strip);
        delete t;
    }
};
using TexturePtr = std::unique_ptr<Texture, TextureDeleter>;

struct Entry {
    TexturePtr texture;  // null: the picture could not be made (said once in the log)
    long lastUsed = 0;
    bool reused = false;  // asked for again in a later frame than the one that made it
};

// Marks a cache hit.
void Touch(Entry& e, long frame) {
    e.reused = e.reused || e.lastUsed < frame;
    e.lastUsed = frame;
}

// The bytes a texture keeps (its pixels; an entry without a picture counts a little).
long BytesOf(const Entry& e) {
    if (!e.texture) return 64;
    const Texture& t = *e.texture;
    const long kept = t.stripWidth > 0 ? 2L * t.stripWidth + (t.whole ? t.width : 0) : t.width;
    return 4L * kept * t.height + 64;
}

// Cache keys, compared without building a string on a hit.
struct SpriteKeyView {
    std::string_view file;
    int width, height;
    int mirror;  // bit 0: mirrored across, bit 1: upside down
};
struct SpriteKey {
    std::string file;
    int width, height;
    int mirror;
};
struct TurnKey {
    long id;
    int width, height;
    int step;  // of Renderer::kTurnStepDegrees, 0 up to a whole turn
    int flip;
    bool operator<(const TurnKey& o) const {
        if (id != o.id) return id < o.id;
        if (width != o.width) return width < o.width;
        if (height != o.height) return height < o.height;
        if (step != o.step) return step < o.step;
        return flip < o.flip;
    }
};
struct TextKeyView {
    std::string_view text;
    int size;
    std::uint32_t color;
    std::uint32_t outline;  // with outlinePixels 0: none
    int outlinePixels;
};
struct TextKey {
    std::string text;
    int size;
    std::uint32_t color;
    std::uint32_t outline;
    int outlinePixels;
};

template <typename A, typename B>
bool SpriteLess(const A& a, const B& b) {
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    if (a.mirror != b.mirror) return a.mirror < b.mirror;
    return std::string_view(a.file) < std::string_view(b.file);
}
struct SpriteKeyLess {
    using is_transparent = void;
    bool operator()(const SpriteKey& a, const SpriteKey& b) const { return SpriteLess(a, b); }
    bool operator()(const SpriteKey& a, const SpriteKeyView& b) const { return SpriteLess(a, b); }
    bool operator()(const SpriteKeyView& a, const SpriteKey& b) const { return SpriteLess(a, b); }
};

template <typename A, typename B>
bool TextLess(const A& a, const B& b) {
    if (a.size != b.size) return a.size < b.size;
    if (a.color != b.color) return a.color < b.color;
    if (a.outlinePixels != b.outlinePixels) return a.outlinePixels < b.outlinePixels;
    if (a.outline != b.outline) return a.outline < b.outline;
    return std::string_view(a.text) < std::string_view(b.text);
}
struct TextKeyLess {
    using is_transparent = void;
    bool operator()(const TextKey& a, const TextKey& b) const { return TextLess(a, b); }
    bool operator()(const TextKey& a, const TextKeyView& b) const { return TextLess(a, b); }
    bool operator()(const TextKeyView& a, const TextKey& b) const { return TextLess(a, b); }
};

// FLOCKUP_FULL_REDRAW=1: every frame is drawn whole (the comparison the tests make).
bool FullRedrawAsked() {
    const char* value = std::getenv("FLOCKUP_FULL_REDRAW");
    return value && *value && std::strcmp(value, "0") != 0;
}

// A font file opened once, at the pixel size it was last set to.
struct SizedFont {
    TTF_Font* font = nullptr;
    int size = 0;
    void Close() {
        if (font) TTF_CloseFont(font);
        font = nullptr;
        size = 0;
    }
};

struct State {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* offscreen = nullptr;
    SDL_Window* window = nullptr;
    bool vsync = false;
    Vec2 target{1920, 1080};
    RectF view{0, 0, 1920, 1080};
    long frame = 1;
    std::map<SpriteKey, Entry, SpriteKeyLess> sprites;
    std::map<TextKey, Entry, TextKeyLess> texts;
    std::map<TurnKey, Entry> turns;
    long spriteBytes = 0;
    long textBytes = 0;
    long turnBytes = 0;
    long nextId = 0;
    std::set<std::string, std::less<>> brokenSprites;  // files that gave no picture: not tried again
    // The rasteriser's own pictures (before they are stretched to the size asked for), by file and
    // scale: sizes drawn at one scale are stretched from one picture (a bar growing in width).
    struct Raster {
        std::string file;
        float scale = 0;
        SDL_Surface* surface = nullptr;
        long lastUsed = 0;
    };
    std::vector<Raster> rasters;
    long rasterBytes = 0;
    // One font per file, set to the pixel size asked for each time (a font per size would hold its
    // own copy of the file's tables).
    SizedFont fonts;
    std::string fontFile;
    bool fontSearched = false;
    std::set<std::string> brokenFonts;  // font files that could not be used: not tried again (kept for the process)
    bool fontProven = false;            // the font in use has drawn a text
    SizedFont fallbackFonts;
    std::vector<std::string> fallbackCandidates = kFallbackFonts;
    std::string fallbackFile;
    bool fallbackSearched = false;
    bool fallbackMissingTold = false;
    bool ttfReady = false;
    Renderer::Stats stats;
    bool rastered = false;  // pictures were made since the last clear
    long sweepFrame = -1;       // the frame whose first new picture lets the older ones go
    // After a change of size the pictures of the old size stay: a frame makes a few of the new size
    // and draws the rest from the old ones, stretched, until none is left to make.
    bool catchingUp = false;
    long standInFrame = -1;  // the last frame that drew a picture of the old size in its place
    long madeFrame = -1;     // the frame the counts below are of
    int madeInFrame = 0;
    long madePixels = 0;
    // Drawing only what changed (DrawList.h): the frame recorded and the one on the canvas.
    DrawList list;
    int drawnCommands = -1;   // of the current frame, those on the canvas; -1: the frame is not drawn yet
    bool shownValid = false;  // the canvas holds the frame shown (else the next one is drawn whole)
    bool keepsPixels = false; // the target keeps its pixels from one present to the next
    bool fullRedraw = FullRedrawAsked();
    RectSet changed;          // scratch of the flush
    PixelRect clip;           // the area being drawn, in view pixels (empty: the whole view)
    RectSet unpresented;      // drawn since the last present
    bool presentWhole = false;
    std::string scratch;  // NUL-terminated copies of text views, reused
    // Font files' bytes, by file: hash and length (the key of their text pictures on disk).
    std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> fontHashes;
};

State& S() {
    static State s;
    return s;
}

void Flush();  // draws what was recorded and is not on the canvas yet

std::uint32_t Pack(Color c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}

void DropRasters() {
    for (State::Raster& r : S().rasters) SDL_FreeSurface(r.surface);
    S().rasters.clear();
    S().rasterBytes = 0;
}

void DropSprites() {
    DropRasters();
    S().sprites.clear();  // the deleters free the textures
    S().spriteBytes = 0;
    S().turns.clear();
    S().turnBytes = 0;
}

void DropTexts() {
    Flush();  // the frame recorded so far may draw some of them
    S().texts.clear();
    S().textBytes = 0;
}



// Keeps a cache within its budget of bytes: drops the entries least recently asked for, but never one
// asked for in the current frame (someone may still draw it), and, up to `limit`, none of the scene's
// working set: pictures asked for again and again (the frames of an animation, the steps of a
// tumble) within the last kWorkingFrames frames.
constexpr long kWorkingFrames = 180;
template <typename Map>
void Trim(Map& cache, long& bytes, long budget, long limit) {
    const long frame = S().frame;
    while (bytes > budget && !cache.empty()) {
        const bool overLimit = bytes > limit;
        auto oldest = cache.end();
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            const Entry& e = it->second;
            if (e.lastUsed >= frame || (!overLimit && e.reused && e.lastUsed >= frame - kWorkingFrames)) continue;
            if (oldest == cache.end() || e.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        if (oldest == cache.end()) return;
        bytes -= BytesOf(oldest->second);
        cache.erase(oldest);
    }
}

// Pictures kept beyond those drawn this frame: a few screens' worth.
long SpriteBudget() {
    const RectF v = S().view;
    return std::max(Renderer::kSpriteCacheMinBytes, static_cast<long>(Renderer::kSpriteCacheScreens * 4 * v.w * v.h));
}

void TrimSprites() { Trim(S().sprites, S().spriteBytes, SpriteBudget(), Renderer::kWorkingSetLimit * SpriteBudget()); }
void TrimTurns() {
    const RectF v = S().view;
    const long budget = std::max(Renderer::kTurnCacheMinBytes, static_cast<long>(4 * v.w * v.h));
    Trim(S().turns, S().turnBytes, budget, Renderer::kWorkingSetLimit * budget);
}
// After a scene change, before the first picture of the new scene is made: drops the pictures not
// asked for in this frame.
void SweepBeforeMaking() {
    State& s = S();
    if (s.sweepFrame != s.frame) return;
    s.sweepFrame = -1;
    const auto sweep = [&](auto& cache, long& bytes) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (it->second.lastUsed < s.frame) {
                bytes -= BytesOf(it->second);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(s.sprites, s.spriteBytes);
    sweep(s.turns, s.turnBytes);
}

void TrimTexts() {
    Trim(S().texts, S().textBytes, Renderer::kTextCacheBytes, Renderer::kWorkingSetLimit * Renderer::kTextCacheBytes);
}

void ApplyView() {
    State& s = S();
    if (!s.renderer) return;
    SDL_Rect rect{static_cast<int>(s.view.x), static_cast<int>(s.view.y), static_cast<int>(s.view.w),
                  static_cast<int>(s.view.h)};
    SDL_RenderSetViewport(s.renderer, &rect);
}

void FitTarget(int width, int height) {
    State& s = S();
    s.target = {static_cast<float>(width), static_cast<float>(height)};
    s.view = Renderer::FitView(s.target);
    ApplyView();
}

// True when every pixel of a 32-bit surface with an alpha channel is fully opaque.
bool AllOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4) return false;
    if (f->Amask == 0) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & f->Amask) != f->Amask) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return opaque;
}

// The kind of each kTile × kTile tile of a 32-bit surface with an alpha channel; empty when there
// are no tiles worth drawing apart (all mixed) or the format has no alpha.
std::vector<std::uint8_t> Tiles(SDL_Surface* surface, int& columns) {
    const SDL_PixelFormat* f = surface->format;
    columns = 0;
    if (f->BytesPerPixel != 4 || f->Amask == 0) return {};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {};
    const int cols = (surface->w + kTile - 1) / kTile;
    const int rows = (surface->h + kTile - 1) / kTile;
    std::vector<std::uint8_t> out(static_cast<size_t>(cols) * rows, kClear);
    std::vector<std::uint8_t> seen(static_cast<size_t>(cols) * rows, 0);  // bit 0: a clear pixel, bit 1: a solid one, bit 2: another
    const Uint32 amask = f->Amask;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        std::uint8_t* line = &seen[static_cast<size_t>(y / kTile) * cols];
        for (int c = 0; c < cols; ++c) {
            if (line[c] == 7) continue;  // already seen all three kinds
            const int end = std::min(surface->w, (c + 1) * kTile);
            std::uint8_t kinds = line[c];
            for (int x = c * kTile; x < end; ++x) {
                const Uint32 a = row[x] & amask;
                kinds |= a == 0 ? 1 : a == amask ? 2 : 4;
            }
            line[c] = kinds;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    bool apart = false;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = seen[i] == 1 ? kClear : seen[i] == 2 ? kSolid : kMixed;
        apart = apart || out[i] != kMixed;
    }
    if (!apart) return {};
    columns = cols;
    return out;
}

// Mirrors a 32-bit surface in place: across (bit 0 of `mirror`) and upside down (bit 1).
void Mirror(SDL_Surface* surface, int mirror) {
    if (!surface || mirror == 0 || surface->format->BytesPerPixel != 4) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    const int w = surface->w;
    const int h = surface->h;
    if (mirror & 1) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(pixels + y * surface->pitch);
            std::reverse(row, row + w);
        }
    }
    if (mirror & 2) {
        for (int y = 0; y < h / 2; ++y) {
            std::swap_ranges(pixels + y * surface->pitch, pixels + y * surface->pitch + w * 4,
                             pixels + (h - 1 - y) * surface->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// True when every row of a 32-bit surface is one colour all along (every column is the same).
bool ColumnsAlike(SDL_Surface* surface) {
    if (surface->format->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool alike = true;
    for (int y = 0; y < surface->h && alike; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 1; x < surface->w; ++x) {
            if (row[x] != row[0]) {
                alike = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return alike;
}

// The leftmost `w` columns of a surface, as a surface of their own.
SDL_Surface* LeftColumns(SDL_Surface* surface, int w) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, surface->h, 32, surface->format->format);
    if (!out) return nullptr;
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    SDL_Rect src{0, 0, w, surface->h};
    if (SDL_BlitSurface(surface, &src, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

// The pixel format of what the renderer draws into (the window's surface, or the offscreen one).
Uint32 TargetFormat() {
    State& s = S();
    if (s.offscreen) return s.offscreen->format->format;
    if (s.window) return SDL_GetWindowPixelFormat(s.window);
    return SDL_PIXELFORMAT_UNKNOWN;
}

// The format with an alpha channel whose colours lie in the target's order (blended onto it by the
// blitter's fast path, without swapping bytes); unknown for other targets.
Uint32 AlphaFormatFor(Uint32 target) {
    switch (target) {
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_ARGB8888: return SDL_PIXELFORMAT_ARGB8888;
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ABGR8888: return SDL_PIXELFORMAT_ABGR8888;
        case SDL_PIXELFORMAT_RGBX8888:
        case SDL_PIXELFORMAT_RGBA8888: return SDL_PIXELFORMAT_RGBA8888;
        case SDL_PIXELFORMAT_BGRX8888:
        case SDL_PIXELFORMAT_BGRA8888: return SDL_PIXELFORMAT_BGRA8888;
        default: return SDL_PIXELFORMAT_UNKNOWN;
    }
}

// The picture in the format it is kept in (the surface is replaced): an opaque one in the target's
// own format, another in the target's byte order with its alpha.
SDL_Surface* InKeptFormat(SDL_Surface* surface, bool opaque) {
    if (!opaque) {
        // Kept in the target's byte order, with its alpha.
        const Uint32 format = AlphaFormatFor(TargetFormat());
        if (format != SDL_PIXELFORMAT_UNKNOWN && format != surface->format->format && surface->format->Amask != 0) {
            if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0)) {
                SDL_FreeSurface(surface);
                surface = converted;
            }
        }
    }
    if (opaque) {
        // Kept in the target's own format (a window's has no alpha), an unblended copy copies rows
        // instead of converting every pixel.
        const Uint32 format = TargetFormat();
        if (format != SDL_PIXELFORMAT_UNKNOWN && format != surface->format->format && SDL_BYTESPERPIXEL(format) == 4) {
            if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0)) {
                SDL_FreeSurface(surface);
                surface = converted;
            }
        }
    }
    return surface;
}

// What a texture made of a picture needs to know of its pixels (a few scans of them): worked out
// once, and kept with the picture in the cache on disk.
struct Looks {
    bool opaque = false;
    bool columnsAlike = false;  // opaque and wide, every row one colour
    int tileColumns = 0;
    std::vector<std::uint8_t> tiles;  // see Texture::tiles

    // Of a picture in the format it is kept in.
    static Looks Of(SDL_Surface* surface) {
        Looks l;
        l.opaque = AllOpaque(surface);
        l.columnsAlike = l.opaque && surface->w >= 4 * kStrip && ColumnsAlike(surface);
        if (!l.opaque && static_cast<long>(surface->w) * surface->h >= kTiledPixels) l.tiles = Tiles(surface, l.tileColumns);
        return l;
    }
    std::string Notes() const {
        std::string out;
        out.push_back(static_cast<char>((opaque ? 1 : 0) | (columnsAlike ? 2 : 0)));
        out.append(reinterpret_cast<const char*>(&tileColumns), sizeof tileColumns);
        out.append(tiles.begin(), tiles.end());
        return out;
    }
    // Read back for a picture of w × h; false when the notes are not of such a picture.
    bool FromNotes(std::string_view notes, int w, int h) {
        if (notes.size() < 1 + sizeof tileColumns) return false;
        opaque = (notes[0] & 1) != 0;
        columnsAlike = (notes[0] & 2) != 0;
        std::memcpy(&tileColumns, notes.data() + 1, sizeof tileColumns);
        tiles.assign(notes.begin() + 1 + sizeof tileColumns, notes.end());
        const long expected = tileColumns == 0 ? 0 : static_cast<long>(tileColumns) * ((h + kTile - 1) / kTile);
        return (tileColumns == 0 || tileColumns == (w + kTile - 1) / kTile) && static_cast<long>(tiles.size()) == expected &&
               std::all_of(tiles.begin(), tiles.end(), [](std::uint8_t k) { return k <= kMixed; });
    }
};

// A texture of the picture (the surface is taken); `known`: its looks, when worked out before.
TexturePtr MakeTexture(SDL_Surface* surface, const Looks* known = nullptr) {
    if (!surface) return nullptr;
    const int w = surface->w;
    const int h = surface->h;
    const bool opaque = known ? known->opaque : AllOpaque(surface);
    surface = InKeptFormat(surface, opaque);
    SDL_Surface* strip = nullptr;
    if (opaque && w >= 4 * kStrip && (known ? known->columnsAlike : ColumnsAlike(surface))) {
        strip = LeftColumns(surface, kStrip);
    }
    SDL_Texture* handle = SDL_CreateTextureFromSurface(S().renderer, strip ? strip : surface);
    if (!handle && strip) {
        SDL_FreeSurface(strip);
        strip = nullptr;
        handle = SDL_CreateTextureFromSurface(S().renderer, surface);
    }
    std::vector<std::uint8_t> tiles;
    int tileColumns = 0;
    if (known) {
        tiles = known->tiles;
        tileColumns = known->tileColumns;
    } else if (handle && !opaque && static_cast<long>(w) * h >= kTiledPixels) {
        tiles = Tiles(surface, tileColumns);
    }
    SDL_FreeSurface(surface);
    if (!handle) return nullptr;
    SDL_SetTextureBlendMode(handle, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
    TexturePtr t(new Texture);
    t->handle = handle;
    t->width = w;
    t->height = h;
    t->opaque = opaque;
    t->tiles = std::move(tiles);
    t->tileColumns = tileColumns;
    t->id = ++S().nextId;
    if (strip) {
        t->stripWidth = kStrip;
        t->strip = strip;
    }
    return t;
}

// The picture stretched to exactly `w` × `h` (the vector rasteriser keeps the picture's aspect and
// gives a smaller one): stretched once here rather than at every copy.
SDL_Surface* StretchTo(SDL_Surface* surface, int w, int h) {
    if (!surface || (surface->w == w && surface->h == h)) return surface;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface->format->format);
    if (out && SDL_SoftStretchLinear(surface, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    if (!out) return surface;  // drawn stretched, as it comes
    SDL_FreeSurface(surface);
    return out;
}

// The rasteriser's pictures kept for sizes of the same scale, in bytes of pixels.
constexpr long kRasterBytes = 2L << 20;

// What the rasteriser draws of the picture for w × h: the whole picture at the largest scale that
// fits (its aspect kept), made once per scale when the picture's own size is known to the pixel.
SDL_Surface* Rasterise(const Sprite& sprite, const void* bytes, std::size_t size, int w, int h) {
    State& s = S();
    const std::string& file = sprite.file.native();
    // The rasteriser's own sums, in its own order.
    const float natW = sprite.naturalSize.x, natH = sprite.naturalSize.y;
    const float scale = std::min(static_cast<float>(w) / natW, static_cast<float>(h) / natH);
    const bool reuse = sprite.wholePixelSize && natW > 0 && natH > 0;
    if (reuse) {
        for (State::Raster& r : s.rasters) {
            if (r.scale == scale && r.file == file) {
                r.lastUsed = s.frame;
                return SDL_DuplicateSurface(r.surface);
            }
        }
    }
    SDL_Surface* raster = nullptr;
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size))) {
        raster = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
    }
    if (!raster) return nullptr;
    ++s.stats.vectorRasters;
    // Kept when it is the size the scale gives: the rasteriser took the picture's size as read here.
    const long bytesOf = 4L * raster->w * raster->h;
    if (reuse && raster->w == static_cast<int>(std::ceil(natW * scale)) &&
        raster->h == static_cast<int>(std::ceil(natH * scale)) && bytesOf <= kRasterBytes / 4) {
        if (SDL_Surface* copy = SDL_DuplicateSurface(raster)) {
            s.rasters.push_back({file, scale, copy, s.frame});
            s.rasterBytes += bytesOf;
            while (s.rasterBytes > kRasterBytes) {
                auto oldest = std::min_element(s.rasters.begin(), s.rasters.end(),
                                               [](const auto& a, const auto& b) { return a.lastUsed < b.lastUsed; });
                s.rasterBytes -= 4L * oldest->surface->w * oldest->surface->h;
                SDL_FreeSurface(oldest->surface);
                s.rasters.erase(oldest);
            }
        }
    }
    return raster;
}

// The vector picture at exactly w × h, in the format it is kept in, and its looks: read from the
// picture cache on disk when it holds it, else rasterised (and kept there for the next start).
SDL_Surface* VectorPicture(const Sprite& sprite, int w, int h, Looks& looks) {
    std::size_t size = 0;
    void* bytes = SDL_LoadFile(sprite.file.c_str(), &size);
    if (!bytes) return nullptr;
    const bool cached = PictureCache::isOpen();
    PictureCache::Key key;
    if (cached) key = PictureCache::KeyOf({static_cast<const char*>(bytes), size}, w, h, TargetFormat());
    std::string notes;
    SDL_Surface* surface = cached ? PictureCache::Read(key, &notes) : nullptr;
    if (surface && !looks.FromNotes(notes, w, h)) looks = Looks::Of(surface);
    if (!surface) {
        surface = StretchTo(Rasterise(sprite, bytes, size, w, h), w, h);
        if (surface) {
            surface = InKeptFormat(surface, AllOpaque(surface));
            looks = Looks::Of(surface);
            if (cached) PictureCache::Write(key, surface, looks.Notes());
        }
    }
    SDL_free(bytes);
    return surface;
}

bool EnsureTtf() {
    State& s = S();
    if (s.ttfReady) return true;
    if (TTF_Init() != 0) {
        Log::Error("text cannot be drawn: {}", TTF_GetError());
        return false;
    }
    s.ttfReady = true;
    return true;
}

// A .ttf shipped under assets/Font wins; else the system's DejaVu Sans.
const std::string& FontFile() {
    State& s = S();
    if (s.fontSearched) return s.fontFile;
    s.fontSearched = true;
    const AssetLoader& assets = AssetLoader::Instance();
    for (const std::string& res : assets.ListResources("Font", {".ttf", ".otf"})) {
        if (auto file = assets.Resolve(res, {".ttf", ".otf"}); file && s.brokenFonts.count(file->string()) == 0) {
            s.fontFile = file->string();
            return s.fontFile;
        }
    }
    for (const char* candidate : kSystemFonts) {
        std::error_code ec;
        if (s.brokenFonts.count(candidate) == 0 && fs::is_regular_file(candidate, ec)) {
            s.fontFile = candidate;
            return s.fontFile;
        }
    }
    Log::Error("no font found: put a .ttf under assets/Font or install fonts-dejavu-core");
    return s.fontFile;
}

// The font file cannot be used: says so once and turns to the next font (the system's), or to none.
void GiveUpFont(std::string file, const std::string& reason) {  // a copy: often the name in use
    State& s = S();
    s.brokenFonts.insert(file);
    s.fonts.Close();
    DropTexts();
    s.fontSearched = false;
    s.fontFile.clear();
    s.fontProven = false;
    const std::string& next = FontFile();
    if (!next.empty()) {
        Log::Error("font {} cannot be used ({}); drawing text with {} instead", file, reason, next);
    } else {
        Log::Error("font {} cannot be used ({}); no other font, so no text is drawn", file, reason);
    }
}

// The first fallback font that is there; "" (said once) when none is.
const std::string& FallbackFontFile() {
    State& s = S();
    if (s.fallbackSearched) return s.fallbackFile;
    s.fallbackSearched = true;
    for (const std::string& candidate : s.fallbackCandidates) {
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            s.fallbackFile = candidate;
            break;
        }
    }
    return s.fallbackFile;
}

TTF_Font* OpenSized(SizedFont& sized, const std::string& file, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    if (!sized.font) {
        if (!EnsureTtf() || file.empty()) return nullptr;
        sized.font = TTF_OpenFont(file.c_str(), pixelSize);
        if (!sized.font) return nullptr;  // TTF_GetError() says why
        sized.size = pixelSize;
    }
    if (sized.size != pixelSize) {
        // Opening at a size sets it the same way: the letters come out alike.
        if (TTF_SetFontSize(sized.font, pixelSize) != 0) return nullptr;
        sized.size = pixelSize;
    }
    return sized.font;
}

TTF_Font* Font(int pixelSize) {
    if (!EnsureTtf()) return nullptr;
    State& s = S();
    const std::string& file = FontFile();
    if (file.empty()) return nullptr;
    if (TTF_Font* font = OpenSized(s.fonts, file, pixelSize)) return font;
    GiveUpFont(file, TTF_GetError());
    return Font(pixelSize);  // the next font, or none: each file is given up once
}

// The next code point of UTF-8 text at `i` (advanced past it); U+FFFD for a broken sequence.
Uint32 NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) return 0xFFFD;
    Uint32 cp = lead & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

// The font that draws the text: the main one, unless it lacks a glyph of the text that the
// fallback font has (then the fallback draws the whole text, its Latin letters too).
TTF_Font* FontFor(std::string_view text, int pixelSize) {
    TTF_Font* main = Font(pixelSize);
    if (!main) return nullptr;
    size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const Uint32 cp = NextCodePoint(text, i);
        if (TTF_GlyphIsProvided32(main, cp)) continue;
        State& s = S();
        const std::string& fallbackFile = FallbackFontFile();
        TTF_Font* fallback = OpenSized(s.fallbackFonts, fallbackFile, pixelSize);
        if (!fallback && !fallbackFile.empty()) {
            // A fallback that cannot be opened is given up for the process, said once.
            Log::Error("font {} cannot be used ({}); Chinese, Japanese and Korean text draws as boxes", fallbackFile,
                       TTF_GetError());
            s.fallbackFile.clear();
            s.fallbackMissingTold = true;
            return main;
        }
        if (!fallback) {
            if (!s.fallbackMissingTold) {
                s.fallbackMissingTold = true;
                Log::Warning("no font with Chinese, Japanese and Korean glyphs found: such text draws as empty "
                             "boxes (install fonts-wqy-microhei)");
            }
            return main;
        }
        return TTF_GlyphIsProvided32(fallback, cp) ? fallback : main;
    }
    return main;
}

// Calls `line` for each '\n'-separated line of the text.
template <typename Fn>
void ForEachLine(std::string_view text, Fn&& line) {
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

float WidestLine(TTF_Font* font, std::string_view text) {
    State& s = S();
    int widest = 0;
    ForEachLine(text, [&](std::string_view line) {
        s.scratch.assign(line);
        int w = 0, h = 0;
        if (!s.scratch.empty() && TTF_SizeUTF8(font, s.scratch.c_str(), &w, &h) == 0) widest = std::max(widest, w);
    });
    return static_cast<float>(widest);
}

// An SDL stream that collects what is written to it in memory.
SDL_RWops* MemoryWriter(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->hidden.unknown.data2 = nullptr;  // the position, as an offset
    rw->size = [](SDL_RWops* ctx) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
        const auto& b = *static_cast<std::string*>(ctx->hidden.unknown.data1);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(reinterpret_cast<size_t>(ctx->hidden.unknown.data2))
                                                    : static_cast<Sint64>(b.size());
        const Sint64 at = base + offset;
        if (at < 0) return SDL_SetError("seek before the start");
        ctx->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<size_t>(at));
        return at;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
        auto& b = *static_cast<std::string*>(ctx->hidden.unknown.data1);
        const size_t at = reinterpret_cast<size_t>(ctx->hidden.unknown.data2);
        const size_t n = size * count;
        if (b.size() < at + n) b.resize(at + n);
        std::memcpy(b.data() + at, data, n);
        ctx->hidden.unknown.data2 = reinterpret_cast<void*>(at + n);
        return count;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}

// Writes the bytes to a new temporary beside `file` and renames it into place, so a file that
// cannot be written whole (a full disk) leaves nothing behind. Empty on success, else the reason.
std::string WriteWhole(const fs::path& file, const std::string& bytes) {
    static unsigned temporaries = 0;
    fs::path tmp;
    std::string error;
    const int fd = safefile::CreateTemporary(file, temporaries, tmp, error);
    if (fd < 0) return error;
    int code = safefile::WriteAll(fd, bytes.data(), bytes.size()) ? 0 : errno;
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && ::rename(tmp.c_str(), file.c_str()) != 0) code = errno;
    if (code != 0) {
        ::unlink(tmp.c_str());
        return safefile::ErrnoText(code);
    }
    return {};
}

SDL_FRect ToSdl(RectF r) { return {r.x, r.y, r.w, r.h}; }

// The handle with the whole picture: a strip picture is made whole the first time a copy needs it.
SDL_Texture* WholeHandle(const Texture& t) {
    if (t.stripWidth == 0) return t.handle;
    if (t.whole) return t.whole;
    SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, t.width, t.height, 32, t.strip->format->format);
    if (!full) return t.handle;
    SDL_SetSurfaceBlendMode(t.strip, SDL_BLENDMODE_NONE);
    for (int x = 0; x < t.width; x += t.stripWidth) {
        SDL_Rect to{x, 0, t.stripWidth, t.height};
        SDL_BlitSurface(t.strip, nullptr, full, &to);
    }
    t.whole = SDL_CreateTextureFromSurface(S().renderer, full);
    SDL_FreeSurface(full);
    if (!t.whole) return t.handle;
    SDL_SetTextureScaleMode(t.whole, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t.whole, SDL_BLENDMODE_NONE);
    return t.whole;
}

// The copy in the counters: what it covers of the view, and how.
void Count(const Texture* texture, RectF dst, Color tint, bool turned) {
    Renderer::Stats& st = S().stats;
    ++st.copies;
    const int w = Renderer::CoveredPixels(dst.w);
    const int h = Renderer::CoveredPixels(dst.h);
    if (w != texture->width || h != texture->height) ++st.stretchedCopies;
    if (turned) ++st.turnedCopies;
    const float x0 = std::max(0.0f, dst.x), y0 = std::max(0.0f, dst.y);
    const float x1 = std::min(S().view.w, dst.x + dst.w), y1 = std::min(S().view.h, dst.y + dst.h);
    const long seen = x1 > x0 && y1 > y0 ? static_cast<long>((x1 - x0) * (y1 - y0)) : 0;
    const bool blended = turned || !texture->opaque || tint.a * texture->baseAlpha / 255 < 255;
    (blended ? st.blendedPixels : st.copiedPixels) += seen;
}

void Modulate(SDL_Texture* handle, const Texture* texture, Color tint) {
    SDL_SetTextureColorMod(handle, tint.r, tint.g, tint.b);
    const auto alpha = static_cast<Uint8>(tint.a * texture->baseAlpha / 255);
    SDL_SetTextureAlphaMod(handle, alpha);
    // An opaque picture drawn see-through blends; drawn whole, it is copied.
    if (texture->opaque) SDL_SetTextureBlendMode(handle, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void Modulate(const Texture* texture, Color tint) { Modulate(texture->handle, texture, tint); }

// Where the software renderer puts a w × h copy turned by `angle` degrees about (cx, cy): the box of
// the turned picture, from the copy's corner.
SDL_Rect TurnedBox(int w, int h, double angle, double cx, double cy) {
    const double rad = angle * (M_PI / 180.0);
    const double sn = std::sin(rad), cs = std::cos(rad);
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
    for (const auto& [px, py] : {std::pair{0.5, 0.5}, std::pair{w - 0.5, 0.5}, std::pair{0.5, h - 0.5},
                                 std::pair{w - 0.5, h - 0.5}}) {
        const double x = cs * (px - cx) - sn * (py - cy) + cx;
        const double y = sn * (px - cx) + cs * (py - cy) + cy;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    SDL_Rect box{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), 0, 0};
    box.w = static_cast<int>(std::ceil(maxX)) - box.x;
    box.h = static_cast<int>(std::ceil(maxY)) - box.y;
    const int quarter = static_cast<int>(angle / 90);
    if (quarter == angle / 90) {  // whole quarter turns: the sides exactly
        box.w = (quarter & 1) ? h : w;
        box.h = (quarter & 1) ? w : h;
    }
    return box;
}

// The picture copied at w × h, turned by `step` steps and mirrored as `flip` says, made once by
// the renderer's own turning into a picture of its own (untinted: the copy tints it); null when
// the renderer cannot draw into a picture.
const Texture* Turned(const Texture& t, SDL_Texture* handle, int w, int h, int step, int flip) {
    State& s = S();
    const TurnKey key{t.id, w, h, step, flip};
    if (auto it = s.turns.find(key); it != s.turns.end()) {
        Touch(it->second, s.frame);
        return it->second.texture.get();
    }
    if (!SDL_RenderTargetSupported(s.renderer)) return nullptr;
    SweepBeforeMaking();
    const double angle = static_cast<double>(step) * Renderer::kTurnStepDegrees;
    const SDL_Rect box = TurnedBox(w, h, angle, w / 2.0, h / 2.0);
    if (box.w <= 0 || box.h <= 0) return nullptr;
    const Uint32 format = AlphaFormatFor(TargetFormat());
    SDL_Texture* target = SDL_CreateTexture(s.renderer, format != SDL_PIXELFORMAT_UNKNOWN ? format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888),
                                            SDL_TEXTUREACCESS_TARGET, box.w, box.h);
    if (!target) return nullptr;
    SDL_Texture* before = SDL_GetRenderTarget(s.renderer);
    bool ok = SDL_SetRenderTarget(s.renderer, target) == 0;
    if (ok) {
        SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 0);
        SDL_RenderClear(s.renderer);
        // Copied, not blended: the turned pixels with their alpha, clear around them.
        SDL_SetTextureColorMod(handle, 255, 255, 255);
        SDL_SetTextureAlphaMod(handle, 255);
        SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
        const SDL_FRect to{static_cast<float>(-box.x), static_cast<float>(-box.y), static_cast<float>(w),
                           static_cast<float>(h)};
        ok = SDL_RenderCopyExF(s.renderer, handle, nullptr, &to, angle, nullptr, static_cast<SDL_RendererFlip>(flip)) == 0;
        SDL_SetTextureBlendMode(handle, t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderTarget(s.renderer, before);
    }
    if (!ok) {
        SDL_DestroyTexture(target);
        return nullptr;
    }
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    ++s.stats.turnRasters;
    TexturePtr turned(new Texture);
    turned->handle = target;
    turned->width = box.w;
    turned->height = box.h;
    turned->baseAlpha = t.baseAlpha;
    turned->originX = box.x;
    turned->originY = box.y;
    turned->id = ++s.nextId;  // a picture of its own, unlike any other
    auto [it, added] = s.turns.emplace(key, Entry{std::move(turned), s.frame});
    if (added) s.turnBytes += BytesOf(it->second);
    const Texture* out = it->second.texture.get();
    TrimTurns();
    return out;
}

}  // namespace

Renderer& Renderer::Get() {
    static Renderer renderer;
    return renderer;
}

// ---- target

bool Renderer::OpenOffscreen(int width, int height) {
    Shutdown();
    State& s = S();
    s.offscreen = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s.offscreen) s.renderer = SDL_CreateSoftwareRenderer(s.offscreen);
    if (!s.renderer) {
        Log::Error("cannot draw offscreen at {} x {}: {}", width, height, SDL_GetError());
        Shutdown();
        return false;
    }
    s.vsync = false;
    s.keepsPixels = true;  // a surface of our own
    FitTarget(width, height);
    return true;
}

bool Renderer::OpenWindow(SDL_Window* window) {
    Shutdown();
    State& s = S();
    s.window = window;
    s.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!s.renderer) {
        // No accelerated driver: draw in software into the window's own surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.renderer) {
        Log::Error("cannot draw into the window: {}", SDL_GetError());
        s.window = nullptr;
        return false;
    }
    SDL_RendererInfo info;
    const bool known = SDL_GetRendererInfo(s.renderer, &info) == 0;
    s.vsync = known && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // The software renderer draws into the window's surface, which is ours and keeps its pixels
    // from one present to the next. An accelerated renderer's back buffer is undefined after a
    // present (the web's canvas too): there every frame is drawn whole, as the GPU draws it anyway.
    s.keepsPixels = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    OnResize();
    return true;
}

void Renderer::Shutdown() {
    State& s = S();
    // What was recorded is not drawn: its pictures go now (and nothing is left to draw before the
    // text pictures go).
    s.list.Begin(0, false);
    s.drawnCommands = 0;
    DropSprites();
    DropTexts();
    s.brokenSprites.clear();
    s.fontHashes.clear();
    s.fonts.Close();
    s.fallbackFonts.Close();
    s.fallbackSearched = false;
    s.fallbackFile.clear();
    if (s.ttfReady) {
        TTF_Quit();
        s.ttfReady = false;
    }
    s.fontSearched = false;
    s.fontFile.clear();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    if (s.offscreen) SDL_FreeSurface(s.offscreen);
    s.offscreen = nullptr;
    s.window = nullptr;
    s.vsync = false;
    s.stats = {};
    s.drawnCommands = -1;
    s.shownValid = false;
    s.keepsPixels = false;
    s.unpresented.Clear();
    s.presentWhole = false;
    s.target = {1920, 1080};
    s.view = FitView(s.target);
}

void Renderer::Present() {
    State& s = S();
    Flush();
    if (s.renderer && s.window) {
        if (!s.keepsPixels || s.presentWhole) {
            SDL_RenderPresent(s.renderer);
        } else if (s.unpresented.size() > 0) {
            // Only the rectangles drawn go to the screen; with none, the window keeps its picture.
            SDL_RenderFlush(s.renderer);
            std::array<SDL_Rect, RectSet::kMaxRects> rects;
            const int vx = static_cast<int>(s.view.x), vy = static_cast<int>(s.view.y);
            int n = 0;
            for (const PixelRect& r : s.unpresented) rects[n++] = {r.x + vx, r.y + vy, r.w, r.h};
            SDL_UpdateWindowSurfaceRects(s.window, rects.data(), n);
        }
    }
    s.unpresented.Clear();
    s.presentWhole = false;
}

void Renderer::Invalidate() {
    State& s = S();
    // The frame recorded is given up: its pictures may go with what called this.
    s.list.Begin(s.list.current().clear, false);
    s.drawnCommands = -1;
    s.shownValid = false;
}

void Renderer::SetFullRedraw(bool on) { S().fullRedraw = on; }
bool Renderer::fullRedraw() const { return S().fullRedraw; }

void Renderer::OnResize() {
    State& s = S();
    if (!s.renderer) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    Invalidate();  // a new surface, or the same one laid out anew
    const RectF before = s.view;
    FitTarget(w, h);
    if (before.w == s.view.w && before.h == s.view.h) return;
    // The pictures are not dropped: they stand in for the new sizes until those are made, a few a
    // frame (making them all at once freezes the game), and then make room as any unused ones do.
    s.turns.clear();
    s.turnBytes = 0;
    s.catchingUp = true;
    s.standInFrame = s.frame;
}

void Renderer::SceneChanged() {
    S().sweepFrame = S().frame + 1;
    S().shownValid = false;  // the first frame of a scene is drawn whole
}

bool Renderer::ready() const { return S().renderer != nullptr; }
bool Renderer::vsync() const { return S().vsync; }

// ---- view and canvas

RectF Renderer::FitView(Vec2 drawable) {
    if (drawable.x <= 0 || drawable.y <= 0) return {0, 0, 0, 0};
    const float aspect = drawable.x / drawable.y;
    if (aspect > kMaxAspect) {
        const float w = std::round(drawable.y * kMaxAspect);
        return {std::floor((drawable.x - w) / 2), 0, w, drawable.y};
    }
    if (aspect < kMinAspect) {
        const float h = std::round(drawable.x / kMinAspect);
        return {0, std::floor((drawable.y - h) / 2), drawable.x, h};
    }
    return {0, 0, drawable.x, drawable.y};
}

RectF Renderer::view() const { return S().view; }
Vec2 Renderer::targetSize() const { return S().target; }
Vec2 Renderer::outputSize() const { return {S().view.w, S().view.h}; }

Vec2 Renderer::canvasSize() const {
    const RectF v = S().view;
    if (v.h <= 0) return {1920, kCanvasHeight};
    return {kCanvasHeight * v.w / v.h, kCanvasHeight};
}

float Renderer::canvasScale() const {
    const RectF v = S().view;
    return v.h > 0 ? v.h / kCanvasHeight : 1.0f;
}

Vec2 Renderer::CanvasToScreen(Vec2 canvas) const { return canvas * canvasScale(); }
Vec2 Renderer::ScreenToCanvas(Vec2 screen) const { return screen / canvasScale(); }
Vec2 Renderer::TargetToScreen(Vec2 target) const { return {target.x - S().view.x, target.y - S().view.y}; }

// ---- drawing

void Renderer::Clear(Color color) {
    State& s = S();
    if (!s.renderer) return;
    ++s.frame;  // a clear begins a frame: what the caches gave out before may now make room
    // Caught up after a change of size once a few frames drew nothing of the old size.
    if (s.catchingUp && s.frame - s.standInFrame > 2) s.catchingUp = false;
    if (s.rastered) {
        // Making pictures takes and gives back large blocks; give the free pages back to the system
        // (the C library keeps them otherwise, and the process only grows).
        s.rastered = false;
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
    // What was drawn of the frame before is what the canvas shows; what it recorded after its last
    // drawing never reached the canvas.
    DrawList::Frame& before = s.list.current();
    const bool shown = s.drawnCommands >= 0;
    if (shown) before.commands.resize(static_cast<size_t>(s.drawnCommands));
    s.list.Begin(Pack(color), shown);
    s.drawnCommands = -1;
}

namespace {

// The share of the view beyond which a frame is drawn whole rather than area by area.
constexpr float kWholeShare = 0.5f;

Color Unpack(std::uint32_t c) {
    return {static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
            static_cast<std::uint8_t>(c)};
}

PixelRect ViewRect() { return {0, 0, static_cast<int>(S().view.w), static_cast<int>(S().view.h)}; }

// The pixels a drawing over `r` may touch, within the view.
PixelRect Bounds(RectF r) { return CoveringRect(r.x, r.y, r.w, r.h).Intersection(ViewRect()); }

// The clear of the whole target: the view in its colour, the bars black.
void ClearWhole(Color color) {
    State& s = S();
    const RectF v = s.view;
    const bool letterboxed = v.x > 0 || v.y > 0 || v.w < s.target.x || v.h < s.target.y;
    const Color whole = letterboxed ? Color::Black() : color;
    SDL_SetRenderDrawColor(s.renderer, whole.r, whole.g, whole.b, 255);
    SDL_RenderClear(s.renderer);
    if (letterboxed) {
        SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(s.renderer, color.r, color.g, color.b, 255);
        const SDL_FRect r{0, 0, v.w, v.h};
        SDL_RenderFillRectF(s.renderer, &r);
    }
}

// True when a copy of the texture to `dst` covers the whole view with opaque pixels (a target that is
// all view: no bars to clear).
bool CoversTheView(const Texture& t, RectF dst, float angle, int flip, Color tint) {
    State& s = S();
    const RectF v = s.view;
    if (v.x > 0 || v.y > 0 || v.w < s.target.x || v.h < s.target.y) return false;
    if (!t.opaque || angle != 0 || tint.a != 255 || t.baseAlpha != 255) return false;
    if (flip != 0 && t.stripWidth == 0) return false;
    const int w = Renderer::CoveredPixels(dst.w), h = Renderer::CoveredPixels(dst.h);
    if (w != t.width || h != t.height) return false;
    const int x0 = static_cast<int>(dst.x), y0 = static_cast<int>(dst.y);
    return x0 <= 0 && y0 <= 0 && x0 + w >= static_cast<int>(v.w) && y0 + h >= static_cast<int>(v.h);
}

// A command of the frame being recorded, to be filled in.
DrawCommand& Record(DrawCommand::Kind kind, const Texture* texture, RectF dst, Color color) {
    DrawList::Frame& f = S().list.current();
    DrawCommand& c = f.commands.emplace_back();
    c.kind = kind;
    c.texture = texture;
    c.textureId = texture ? texture->id : 0;
    c.dst = dst;
    c.color = Pack(color);
    c.bounds = Bounds(dst);
    return c;
}

}  // namespace

void Renderer::FillRect(RectF dst, Color color) {
    State& s = S();
    if (!s.renderer || color.a == 0) return;
    ++s.stats.fills;
    Record(DrawCommand::Kind::Fill, nullptr, dst, color);
}
// The pixels being drawn: the view, or the part of it drawn again.
namespace {
PixelRect DrawnArea() {
    const PixelRect& clip = S().clip;
    return clip.empty() ? PixelRect{0, 0, static_cast<int>(S().view.w), static_cast<int>(S().view.h)} : clip;
}
}  // namespace

// An unscaled copy of a strip picture: its strip side by side along the copy, those on the view.
void DrawStrips(const Texture& texture, RectF dst) {
    State& s = S();
    const int vx = static_cast<int>(s.view.x);
    const int vy = static_cast<int>(s.view.y);
    const int x0 = static_cast<int>(static_cast<float>(vx) + dst.x) - vx;
    const int y0 = static_cast<int>(static_cast<float>(vy) + dst.y) - vy;
    const PixelRect area = DrawnArea();
    for (int sx = 0; sx < texture.width; sx += texture.stripWidth) {
        const int sw = std::min(texture.stripWidth, texture.width - sx);
        if (x0 + sx + sw <= area.x || x0 + sx >= area.right()) continue;
        const SDL_Rect src{0, 0, sw, texture.height};
        const SDL_Rect to{x0 + sx, y0, sw, texture.height};
        SDL_RenderCopy(s.renderer, texture.handle, &src, &to);
    }
}

// An unscaled copy of a tiled picture: along each row of tiles, runs of one kind; clear runs and
// runs off the view are left out, solid ones copied, mixed ones blended. The same pixels as one
// blended copy: a clear pixel blends to the pixel under it, a solid one to itself.
void DrawTiles(const Texture& texture, RectF dst) {
    State& s = S();
    // Where the software renderer puts the whole copy (it truncates after adding the viewport's corner).
    const int vx = static_cast<int>(s.view.x);
    const int vy = static_cast<int>(s.view.y);
    const int x0 = static_cast<int>(static_cast<float>(vx) + dst.x) - vx;
    const int y0 = static_cast<int>(static_cast<float>(vy) + dst.y) - vy;
    const int rows = static_cast<int>(texture.tiles.size()) / texture.tileColumns;
    // Runs off the area being drawn (the view, or the part of it drawn again) are left out.
    const PixelRect area = DrawnArea();
    for (int ty = 0; ty < rows; ++ty) {
        const int sy = ty * kTile;
        const int sh = std::min(kTile, texture.height - sy);
        if (y0 + sy + sh <= area.y || y0 + sy >= area.bottom()) continue;
        const std::uint8_t* row = &texture.tiles[static_cast<size_t>(ty) * texture.tileColumns];
        int tx = 0;
        while (tx < texture.tileColumns) {
            const std::uint8_t kind = row[tx];
            int end = tx + 1;
            while (end < texture.tileColumns && row[end] == kind) ++end;
            const int sx = tx * kTile;
            const int sw = std::min(end * kTile, texture.width) - sx;
            tx = end;
            if (kind == kClear || x0 + sx + sw <= area.x || x0 + sx >= area.right()) continue;
            SDL_SetTextureBlendMode(texture.handle, kind == kSolid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            const SDL_Rect src{sx, sy, sw, sh};
            const SDL_Rect to{x0 + sx, y0 + sy, sw, sh};
            SDL_RenderCopy(s.renderer, texture.handle, &src, &to);
        }
    }
    SDL_SetTextureBlendMode(texture.handle, SDL_BLENDMODE_BLEND);
}

void Renderer::DrawTexture(const Texture* texture, RectF dst, float angleDegrees, bool flipX, bool flipY,
                           Color tint) {
    State& s = S();
    if (!s.renderer || !texture || !texture->handle || tint.a == 0) return;
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    DrawList::Frame& f = s.list.current();
    // The clear waits for the first drawing: an opaque picture over the whole view (a sky) makes it
    // needless.
    if (f.commands.empty() && s.drawnCommands < 0 && CoversTheView(*texture, dst, angleDegrees, flip, tint)) {
        f.covered = true;
    }
    Count(texture, dst, tint, angleDegrees != 0 || flip != 0);
    const bool unscaled = CoveredPixels(dst.w) == texture->width && CoveredPixels(dst.h) == texture->height;
    // Columns all alike: mirrored across, the picture is the same.
    const int flipped = texture->stripWidth > 0 ? (flip & SDL_FLIP_VERTICAL) : flip;
    if (angleDegrees == 0 && (flip == 0 || (flipped == 0 && texture->stripWidth > 0 && unscaled))) {
        // Stretched, the renderer works out the copy from the clip: such a copy is never cut.
        Record(DrawCommand::Kind::Copy, texture, dst, tint).whole = !unscaled;
        return;
    }
    // Turned or mirrored: the turn nearest the angle, made once, copied where the renderer's own
    // turning would put it.
    SDL_Texture* handle = WholeHandle(*texture);
    const int w = CoveredPixels(dst.w), h = CoveredPixels(dst.h);
    constexpr int kSteps = 360 / kTurnStepDegrees;
    const int step = ((static_cast<int>(std::lround(angleDegrees / kTurnStepDegrees)) % kSteps) + kSteps) % kSteps;
    if (const Texture* turn = w > 0 && h > 0 ? Turned(*texture, handle, w, h, step, flip) : nullptr) {
        const RectF to{static_cast<float>(static_cast<int>(dst.x) + turn->originX),
                       static_cast<float>(static_cast<int>(dst.y) + turn->originY), static_cast<float>(turn->width),
                       static_cast<float>(turn->height)};
        Record(DrawCommand::Kind::Turn, turn, to, tint);
        return;
    }
    DrawCommand& c = Record(DrawCommand::Kind::Turned, texture, dst, tint);
    c.angle = angleDegrees;
    c.flip = static_cast<std::uint8_t>(flip);
    c.whole = true;
    // Anywhere the turn about the centre may reach.
    const float half = 0.5f * std::sqrt(dst.w * dst.w + dst.h * dst.h) + 1;
    const float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2;
    c.bounds = Bounds({cx - half, cy - half, 2 * half, 2 * half});
}

void Renderer::DrawTexturePart(const Texture* texture, RectF source, RectF dst, Color tint) {
    State& s = S();
    if (!s.renderer || !texture || !texture->handle || tint.a == 0) return;
    const RectF src{static_cast<float>(std::lround(source.x * texture->width)),
                    static_cast<float>(std::lround(source.y * texture->height)),
                    static_cast<float>(std::lround(source.w * texture->width)),
                    static_cast<float>(std::lround(source.h * texture->height))};
    if (src.w <= 0 || src.h <= 0) return;
    ++s.stats.copies;
    const bool stretched = src.w != CoveredPixels(dst.w) || src.h != CoveredPixels(dst.h);
    if (stretched) ++s.stats.stretchedCopies;
    s.stats.blendedPixels += static_cast<long>(dst.w * dst.h);
    DrawCommand& c = Record(DrawCommand::Kind::Part, texture, dst, tint);
    c.source = src;
    c.whole = stretched;
}

void Renderer::DrawGeometry(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                            int indexCount) {
    State& s = S();
    if (!s.renderer || !vertices || vertexCount <= 0) return;
    ++s.stats.geometryDraws;
    DrawList::Frame& f = s.list.current();
    const int firstVertex = static_cast<int>(f.vertices.size());
    const int firstIndex = static_cast<int>(f.indices.size());
    f.vertices.insert(f.vertices.end(), vertices, vertices + vertexCount);
    if (indices && indexCount > 0) f.indices.insert(f.indices.end(), indices, indices + indexCount);
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (int k = 1; k < vertexCount; ++k) {
        x0 = std::min(x0, vertices[k].position.x), x1 = std::max(x1, vertices[k].position.x);
        y0 = std::min(y0, vertices[k].position.y), y1 = std::max(y1, vertices[k].position.y);
    }
    DrawCommand& c = Record(DrawCommand::Kind::Geometry, texture, {x0, y0, x1 - x0, y1 - y0}, Color::White());
    c.whole = true;  // the rasteriser steps along the edges from where the clip starts
    c.firstVertex = firstVertex;
    c.vertexCount = vertexCount;
    c.firstIndex = firstIndex;
    c.indexCount = indices && indexCount > 0 ? indexCount : 0;
}

namespace {

// Draws one recorded command now, onto the target.
void Execute(const DrawList::Frame& f, const DrawCommand& c) {
    State& s = S();
    const Texture* texture = c.texture;
    const Color tint = Unpack(c.color);
    const SDL_FRect r = ToSdl(c.dst);
    switch (c.kind) {
        case DrawCommand::Kind::Fill:
            SDL_SetRenderDrawBlendMode(s.renderer, tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(s.renderer, tint.r, tint.g, tint.b, tint.a);
            SDL_RenderFillRectF(s.renderer, &r);
            return;
        case DrawCommand::Kind::Copy: {
            Modulate(texture, tint);
            const bool unscaled = Renderer::CoveredPixels(c.dst.w) == texture->width &&
                                  Renderer::CoveredPixels(c.dst.h) == texture->height;
            if (texture->stripWidth > 0 && unscaled) {
                DrawStrips(*texture, c.dst);
                return;
            }
            SDL_Texture* handle = WholeHandle(*texture);
            if (handle != texture->handle) Modulate(handle, texture, tint);
            if (!texture->tiles.empty() && tint.a == 255 && texture->baseAlpha == 255 && unscaled) {
                DrawTiles(*texture, c.dst);
            } else {
                SDL_RenderCopyF(s.renderer, handle, nullptr, &r);
            }
            return;
        }
        case DrawCommand::Kind::Part: {
            Modulate(texture, tint);
            const SDL_Rect src{static_cast<int>(c.source.x), static_cast<int>(c.source.y), static_cast<int>(c.source.w),
                               static_cast<int>(c.source.h)};
            SDL_Texture* handle = WholeHandle(*texture);
            if (handle != texture->handle) Modulate(handle, texture, tint);
            SDL_RenderCopyF(s.renderer, handle, &src, &r);
            return;
        }
        case DrawCommand::Kind::Turn: {
            Modulate(texture->handle, texture, tint);
            const SDL_Rect to{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                              static_cast<int>(c.dst.h)};
            SDL_RenderCopy(s.renderer, texture->handle, nullptr, &to);
            return;
        }
        case DrawCommand::Kind::Turned: {
            Modulate(texture, tint);
            SDL_Texture* handle = WholeHandle(*texture);
            if (handle != texture->handle) Modulate(handle, texture, tint);
            // Edges may come out translucent.
            if (texture->opaque) SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
            SDL_RenderCopyExF(s.renderer, handle, nullptr, &r, c.angle, nullptr, static_cast<SDL_RendererFlip>(c.flip));
            if (texture->opaque) SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
            return;
        }
        case DrawCommand::Kind::Geometry: {
            static_assert(sizeof(Color) == sizeof(SDL_Color), "Color must match SDL_Color byte for byte");
            SDL_Texture* handle = texture ? WholeHandle(*texture) : nullptr;
            if (handle) {
                SDL_SetTextureColorMod(handle, 255, 255, 255);
                SDL_SetTextureAlphaMod(handle, texture->baseAlpha);
            }
            SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
            const Vertex* v = &f.vertices[static_cast<size_t>(c.firstVertex)];
            const int* indices = c.indexCount > 0 ? &f.indices[static_cast<size_t>(c.firstIndex)] : nullptr;
            constexpr int stride = static_cast<int>(sizeof(Vertex));
            SDL_RenderGeometryRaw(s.renderer, handle, &v[0].position.x, stride, reinterpret_cast<const SDL_Color*>(&v[0].color),
                                  stride, &v[0].uv.x, stride, c.vertexCount, indices, c.indexCount,
                                  indices ? static_cast<int>(sizeof(int)) : 0);
            return;
        }
    }
}

void Flush() {
    State& s = S();
    if (!s.renderer) return;
    const DrawList::Frame& f = s.list.current();
    const int count = static_cast<int>(f.commands.size());
    if (s.drawnCommands >= 0) {
        // Drawn on after the frame was drawn (a test reading a pixel between drawings): on top, as
        // they come.
        for (int k = s.drawnCommands; k < count; ++k) {
            Execute(f, f.commands[static_cast<size_t>(k)]);
            s.unpresented.Add(f.commands[static_cast<size_t>(k)].bounds);
        }
        s.drawnCommands = count;
        return;
    }
    s.drawnCommands = count;
    const PixelRect view = ViewRect();
    const bool whole = !s.shownValid || s.fullRedraw || !s.keepsPixels ||
                       !DrawList::Changed(s.list.shown(), f, view, kWholeShare, s.changed);
    s.shownValid = true;
    Renderer::Stats& st = s.stats;
    if (whole) {
        if (!f.covered) ClearWhole(Unpack(f.clear));
        for (const DrawCommand& c : f.commands) Execute(f, c);
        s.presentWhole = true;
        ++st.wholeFrames;
        st.redrawnPixels += view.area();
        return;
    }
    if (s.changed.size() == 0) ++st.stillFrames;
    else ++st.partFrames;
    const Color clear = Unpack(f.clear);
    for (const PixelRect& area : s.changed) {
        const SDL_Rect clip{area.x, area.y, area.w, area.h};
        SDL_RenderSetClipRect(s.renderer, &clip);
        s.clip = area;
        if (!f.covered) {
            SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(s.renderer, clear.r, clear.g, clear.b, 255);
            SDL_RenderFillRect(s.renderer, &clip);
        }
        for (const DrawCommand& c : f.commands) {
            if (c.bounds.Intersects(area)) Execute(f, c);
        }
        s.unpresented.Add(area);
        st.redrawnPixels += area.area();
    }
    SDL_RenderSetClipRect(s.renderer, nullptr);
    s.clip = {};
}

}  // namespace

// ---- cached pictures

namespace {

// After a change of size, once this frame has made its share of new pictures (a few, or fewer
// large ones): the same picture at another size, drawn stretched in its place this frame; null
// when there is none, or while the frame may still make one (of `pixels` pixels).
const Texture* StandIn(const std::string& file, int mirror, long pixels) {
    State& s = S();
    if (s.madeFrame != s.frame) {
        s.madeFrame = s.frame;
        s.madeInFrame = 0;
        s.madePixels = 0;
    }
    Entry* best = nullptr;
    const long viewPixels = static_cast<long>(s.view.w * s.view.h);
    if (s.madeInFrame >= Renderer::kPicturesPerFrameAfterResize ||
        s.madePixels >= static_cast<long>(Renderer::kViewPerFrameAfterResize * static_cast<float>(viewPixels))) {
        for (auto& [key, entry] : s.sprites) {
            if (key.mirror != mirror || !entry.texture || key.file != file) continue;
            if (!best || entry.lastUsed > best->lastUsed) best = &entry;
        }
    }
    if (!best) {
        ++s.madeInFrame;
        s.madePixels += pixels;
        return nullptr;
    }
    Touch(*best, s.frame);
    s.standInFrame = s.frame;
    return best->texture.get();
}

}  // namespace

const Texture* Renderer::SpriteTexture(const Sprite& sprite, int pixelWidth, int pixelHeight) {
    return SpriteTexture(sprite, pixelWidth, pixelHeight, false, false);
}

const Texture* Renderer::SpriteTexture(const Sprite& sprite, int pixelWidth, int pixelHeight, bool mirrorX,
                                       bool mirrorY) {
    State& s = S();
    if (!s.renderer || sprite.file.empty()) return nullptr;
    // A bitmap is made once at its own size and scaled when drawn; a vector once per size.
    int w = 0, h = 0;
    if (sprite.isVector) {
        w = std::clamp(pixelWidth, 1, kMaxRasterSide);
        h = std::clamp(pixelHeight, 1, kMaxRasterSide);
    }
    const int mirror = (mirrorX ? 1 : 0) | (mirrorY ? 2 : 0);
    const std::string& file = sprite.file.native();
    const SpriteKeyView key{file, w, h, mirror};
    if (auto it = s.sprites.find(key); it != s.sprites.end()) {
        Touch(it->second, s.frame);
        return it->second.texture.get();
    }
    if (s.brokenSprites.count(file) != 0) return nullptr;
    if (s.catchingUp) {
        if (const Texture* old = StandIn(file, mirror, static_cast<long>(w) * h)) return old;
    }
    SweepBeforeMaking();
    SDL_Surface* surface = nullptr;
    Looks looks;
    if (sprite.isVector) {
        surface = VectorPicture(sprite, w, h, looks);
    } else {
        surface = IMG_Load(file.c_str());
    }
    Mirror(surface, mirror);
    ++s.stats.spriteRasters;
    s.rastered = true;
    // A mirrored picture has its tiles elsewhere.
    TexturePtr texture = MakeTexture(surface, sprite.isVector && mirror == 0 ? &looks : nullptr);
    if (!texture) {
        Log::Warning("sprite {} cannot be drawn: {}", file, IMG_GetError());
        s.brokenSprites.emplace(file);
        return nullptr;
    }
    auto [it, added] = s.sprites.emplace(SpriteKey{file, w, h, mirror}, Entry{std::move(texture), s.frame});
    if (added) s.spriteBytes += BytesOf(it->second);
    const Texture* out = it->second.texture.get();
    TrimSprites();
    return out;
    return it->second.texture.get();
}

namespace {

// The letters of a line of text in an opaque colour, as the font draws them (alpha: coverage); null
// when no font can draw it.
SDL_Surface* TextSurface(std::string_view utf8, int pixelSize, Color color) {
    State& s = S();
    TTF_Font* font = FontFor(utf8, pixelSize);
    if (!font) return nullptr;
    s.scratch.assign(utf8);
    const SDL_Color opaque{color.r, color.g, color.b, 255};
    SDL_Surface* surface = s.scratch.find('\n') == std::string::npos
                               ? TTF_RenderUTF8_Blended(font, s.scratch.c_str(), opaque)
                               : TTF_RenderUTF8_Blended_Wrapped(font, s.scratch.c_str(), opaque, 0);
    ++s.stats.textRenders;
    if (!surface && !s.fontProven) {
        // A font that opens but cannot draw its first text is as broken as one that does not open.
        GiveUpFont(s.fontFile, TTF_GetError());
        return TextSurface(utf8, pixelSize, color);
    }
    s.fontProven = s.fontProven || surface != nullptr;
    if (!surface) Log::Warning("text \"{}\" cannot be drawn: {}", utf8, TTF_GetError());
    return surface;
}

// The key of a line of text's picture in the cache on disk: the font file's bytes (hash and length)
// with the text and how it is drawn, and the versions of the libraries that draw it. False when no
// font draws it.
bool TextKeyOnDisk(std::string_view utf8, int pixelSize, Color color, Color outline, int spread,
                   PictureCache::Key& key) {
    State& s = S();
    TTF_Font* font = FontFor(utf8, pixelSize);
    if (!font) return false;
    const std::string& file = font == Font(pixelSize) ? s.fontFile : s.fallbackFile;
    auto it = s.fontHashes.find(file);
    if (it == s.fontHashes.end()) {
        std::size_t size = 0;
        void* bytes = SDL_LoadFile(file.c_str(), &size);
        if (!bytes) return false;
        it = s.fontHashes.emplace(file, std::pair{PictureCache::Checksum(bytes, size), static_cast<std::uint64_t>(size)}).first;
        SDL_free(bytes);
    }
    struct Version {
        int major = 0, minor = 0, patch = 0;
    } ft, hb;
    TTF_GetFreeTypeVersion(&ft.major, &ft.minor, &ft.patch);
    TTF_GetHarfBuzzVersion(&hb.major, &hb.minor, &hb.patch);
    const SDL_version* ttf = TTF_Linked_Version();
    const std::uint64_t fields[] = {it->second.first, it->second.second, static_cast<std::uint64_t>(pixelSize),
                                    Pack(color), spread > 0 ? Pack(outline) : 0, static_cast<std::uint64_t>(spread),
                                    (std::uint64_t(ttf->major) << 16) | (std::uint64_t(ttf->minor) << 8) | ttf->patch,
                                    static_cast<std::uint64_t>((ft.major << 16) | (ft.minor << 8) | ft.patch),
                                    static_cast<std::uint64_t>((hb.major << 16) | (hb.minor << 8) | hb.patch)};
    std::string& source = s.scratch;
    source.assign(reinterpret_cast<const char*>(fields), sizeof fields);
    source.append(utf8);
    key = PictureCache::KeyOf(source, 0, 0, TargetFormat());
    return true;
}

// The letters (white, alpha: coverage) with their outline, composited into one picture the way the
// blender would lay them onto the screen one after the other: eight copies in the outline colour, the
// letters in theirs on top. Colours are kept without premultiplying, as the pictures are.
SDL_Surface* Outline(SDL_Surface* letters, Color color, Color outline, int spread) {
    SDL_Surface* src = letters->format->format == SDL_PIXELFORMAT_ARGB8888
                           ? letters
                           : SDL_ConvertSurfaceFormat(letters, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!src) return nullptr;
    const int w = src->w + 2 * spread, h = src->h + 2 * spread;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out && SDL_MUSTLOCK(src)) SDL_LockSurface(src);
    if (out) {
        struct Layer {
            int x, y;
            Color tint;
        };
        std::array<Layer, 9> layers;
        const auto offsets = Renderer::OutlineOffsets(spread);
        Color edge = outline;
        edge.a = static_cast<std::uint8_t>(outline.a * color.a / 255);
        for (size_t i = 0; i < offsets.size(); ++i) layers[i] = {spread + offsets[i].x, spread + offsets[i].y, edge};
        layers[8] = {spread, spread, color};
        std::vector<float> acc(static_cast<size_t>(w) * h * 4, 0.0f);  // premultiplied, 0..255
        for (const Layer& l : layers) {
            for (int y = 0; y < src->h; ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
                float* to = &acc[(static_cast<size_t>(y + l.y) * w + l.x) * 4];
                for (int x = 0; x < src->w; ++x, to += 4) {
                    // As the blender takes it: alpha modulated, colour premultiplied, in whole steps.
                    const int a = static_cast<int>(row[x] >> 24) * l.tint.a / 255;
                    if (a == 0) continue;
                    const float keep = static_cast<float>(255 - a) / 255.0f;
                    to[0] = static_cast<float>(l.tint.r * a / 255) + to[0] * keep;
                    to[1] = static_cast<float>(l.tint.g * a / 255) + to[1] * keep;
                    to[2] = static_cast<float>(l.tint.b * a / 255) + to[2] * keep;
                    to[3] = static_cast<float>(a) + to[3] * keep;
                }
            }
        }
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
            const float* from = &acc[static_cast<size_t>(y) * w * 4];
            for (int x = 0; x < w; ++x, from += 4) {
                const float a = from[3];
                if (a <= 0.0f) {
                    row[x] = 0;
                    continue;
                }
                const auto channel = [a](float premultiplied) {
                    return static_cast<Uint32>(std::clamp(std::lround(premultiplied * 255.0f / a), 0L, 255L));
                };
                const auto alpha = static_cast<Uint32>(std::clamp(std::lround(a), 0L, 255L));
                row[x] = (alpha << 24) | (channel(from[0]) << 16) | (channel(from[1]) << 8) | channel(from[2]);
            }
        }
    }
    if (out && SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
    if (src != letters) SDL_FreeSurface(src);
    return out;
}

const Texture* CachedText(std::string_view utf8, int pixelSize, Color color, Color outline, int spread) {
    State& s = S();
    if (!s.renderer || utf8.empty() || pixelSize < 1) return nullptr;
    const TextKeyView key{utf8, pixelSize, Pack(color), spread > 0 ? Pack(outline) : 0, spread};
    if (auto it = s.texts.find(key); it != s.texts.end()) {
        Touch(it->second, s.frame);
        return it->second.texture.get();
    }
    // Drawn by this font before: read from the cache on disk.
    PictureCache::Key diskKey;
    const bool onDisk = PictureCache::isOpen() && TextKeyOnDisk(utf8, pixelSize, color, outline, spread, diskKey);
    Looks looks;
    std::string notes;
    SDL_Surface* surface = onDisk ? PictureCache::Read(diskKey, &notes) : nullptr;
    if (surface && !looks.FromNotes(notes, surface->w, surface->h)) looks = Looks::Of(surface);
    if (!surface) {
        surface = TextSurface(utf8, pixelSize, spread > 0 ? Color::White() : color);
        if (surface && spread > 0) {
            SDL_Surface* outlined = Outline(surface, color, outline, spread);
            SDL_FreeSurface(surface);
            surface = outlined;
            if (!surface) Log::Warning("text \"{}\" cannot be drawn: {}", utf8, SDL_GetError());
        }
        if (surface && onDisk) {
            surface = InKeptFormat(surface, AllOpaque(surface));
            looks = Looks::Of(surface);
            PictureCache::Write(diskKey, surface, looks.Notes());
        }
    }
    const bool made = surface != nullptr;
    TexturePtr texture = MakeTexture(surface, surface && onDisk ? &looks : nullptr);
    if (texture) {
        if (spread == 0) texture->baseAlpha = color.a;
    } else if (made) {
        Log::Warning("text \"{}\" cannot be drawn: {}", utf8, SDL_GetError());
    }
    auto [it, added] = s.texts.emplace(TextKey{std::string(utf8), key.size, key.color, key.outline, spread},
                                       Entry{std::move(texture), s.frame});
    if (added) s.textBytes += BytesOf(it->second);
    const Texture* out = it->second.texture.get();
    TrimTexts();
    return out;
}

}  // namespace

const Texture* Renderer::TextTexture(std::string_view utf8, int pixelSize, Color color) {
    return CachedText(utf8, pixelSize, color, Color{0, 0, 0, 0}, 0);
}

const Texture* Renderer::OutlinedTextTexture(std::string_view utf8, int pixelSize, Color color, Color outline,
                                             int outlinePixels) {
    if (outline.a == 0 || outlinePixels <= 0) return TextTexture(utf8, pixelSize, color);
    return CachedText(utf8, pixelSize, color, outline, outlinePixels);
}

std::array<Renderer::Offset, 8> Renderer::OutlineOffsets(int outlinePixels) {
    const int d = std::max(1, outlinePixels);
    const int k = static_cast<int>(std::lround(static_cast<float>(d) * 0.7071f));
    return {{{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}}};
}

void Renderer::SetFallbackFonts(std::vector<std::string> files) {
    State& s = S();
    s.fallbackFonts.Close();
    s.fallbackCandidates = std::move(files);
    s.fallbackSearched = false;
    s.fallbackFile.clear();
    s.fallbackMissingTold = false;
    DropTexts();
}

std::vector<std::string> Renderer::DefaultFallbackFonts() { return kFallbackFonts; }

Vec2 Renderer::TextureSize(const Texture* texture) {
    if (!texture) return {0, 0};
    return {static_cast<float>(texture->width), static_cast<float>(texture->height)};
}

Vec2 Renderer::MeasureText(std::string_view utf8, int pixelSize) {
    TTF_Font* font = utf8.empty() ? nullptr : FontFor(utf8, pixelSize);
    if (!font) return {0, 0};
    int lines = 0;
    ForEachLine(utf8, [&](std::string_view) { ++lines; });
    const float height = static_cast<float>(lines > 1 ? TTF_FontLineSkip(font) * lines : TTF_FontHeight(font));
    return {WidestLine(font, utf8), height};
}

int Renderer::FitTextSize(std::string_view utf8, int pixelSize, float maxWidth) {
    if (pixelSize < 1) return 1;
    TTF_Font* font = utf8.empty() || maxWidth <= 0 ? nullptr : FontFor(utf8, pixelSize);
    if (!font) return pixelSize;
    const float widest = WidestLine(font, utf8);
    if (widest <= maxWidth) return pixelSize;
    // Glyphs scale almost linearly with the size: guess, then step down until it fits.
    int size = std::max(1, static_cast<int>(std::floor(pixelSize * maxWidth / widest)));
    while (size > 1) {
        TTF_Font* smaller = FontFor(utf8, size);
        if (!smaller || WidestLine(smaller, utf8) <= maxWidth) break;
        --size;
    }
    return size;
}

// ---- reading back

Color Renderer::ReadPixel(int x, int y) const {
    State& s = S();
    Flush();
    if (!s.renderer || x < 0 || y < 0 || x >= static_cast<int>(s.view.w) || y >= static_cast<int>(s.view.h)) {
        return {0, 0, 0, 0};
    }
    const SDL_Rect rect{x, y, 1, 1};
    Uint32 pixel = 0;
    if (SDL_RenderReadPixels(s.renderer, &rect, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) return {0, 0, 0, 0};
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 24)};
}

bool Renderer::SavePng(const fs::path& file) const {
    State& s = S();
    Flush();
    if (!s.renderer) {
        Log::Warning("cannot write {}: nothing is drawn", file.string());
        return false;
    }
    const int w = static_cast<int>(s.target.x);
    const int h = static_cast<int>(s.target.y);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = shot != nullptr;
    if (ok) {
        // The whole target, bars included.
        SDL_RenderSetViewport(s.renderer, nullptr);
        ok = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
        ApplyView();
    }
    std::string why;
    if (ok) {
        // Encoded in memory first: the encoder does not tell when the disk refuses its writes.
        std::string png;
        SDL_RWops* rw = MemoryWriter(png);
        ok = rw && IMG_SavePNG_RW(shot, rw, 1) == 0 && !png.empty();
        if (ok) {
            std::error_code ec;
            if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
            why = WriteWhole(file, png);
            ok = why.empty();
        }
    }
    if (!ok) Log::Warning("cannot write {}: {}", file.string(), why.empty() ? SDL_GetError() : why.c_str());
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

Renderer::Stats Renderer::stats() const {
    Stats out = S().stats;
    out.spriteCacheSize = static_cast<int>(S().sprites.size());
    out.textCacheSize = static_cast<int>(S().texts.size());
    out.spriteCacheBytes = S().spriteBytes;
    out.turnCacheSize = static_cast<int>(S().turns.size());
    out.turnCacheBytes = S().turnBytes;
    out.textCacheBytes = S().textBytes;
    return out;
}

}  // namespace engine
