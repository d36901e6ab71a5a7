#pragma once
// A picture from the assets (SVG or PNG), drawn at any size. The pixels are made by the renderer,
// once per pixel size, and cached.
#include "engine/core/Math.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Sprite {
    std::string resourcePath;     // "Sprite/birds/mid3", without extension
    std::filesystem::path file;   // the file it was found in
    Vec2 naturalSize{64, 64};     // the picture's own size in pixels (SVG width/height)
    bool isVector = true;
    // An SVG whose width and height are whole numbers of pixels: the rasteriser takes the same size,
    // so the scale it draws a given pixel size at can be worked out beforehand.
    bool wholePixelSize = false;
};

using SpritePtr = std::shared_ptr<const Sprite>;

class Sprites {
public:
    // A sprite by resource path (".svg" then ".png"); nullptr and one log line when missing.
    // The same path gives the same object.
    static SpritePtr Load(std::string_view resourcePath);
    // Every sprite directly under a folder, in natural order of their names.
    static std::vector<SpritePtr> LoadAll(std::string_view folder);
    // Forget the cache (tests, overlay changes).
    static void Clear();
};

}  // namespace engine
