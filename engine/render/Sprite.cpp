#include "engine/render/Sprite.h"

#include "engine/core/Log.h"
#include "engine/platform/AssetLoader.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace engine {
namespace {

// The largest picture side decoded.
constexpr float kMaxPictureSide = 4096;

struct Cache {
    std::map<std::string, SpritePtr, std::less<>> loaded;
    std::set<std::string, std::less<>> missing;  // said once each in the log
};

Cache& C() {
    static Cache c;
    return c;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The value of attribute `name` in the tag, "" when absent.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        const bool startsWord = at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' ||
                                           tag[at - 1] == '\r');
        size_t i = at + name.size();
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (startsWord && i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && tag[i] == ' ') ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const size_t end = tag.find(tag[i], i + 1);
                if (end != std::string_view::npos) return tag.substr(i + 1, end - i - 1);
            }
        }
        at = i;
    }
    return {};
}

// A length in user units ("64", "64px"); 0 for percentages or other units.
float Length(std::string_view value) {
    if (value.empty()) return 0;
    const std::string text(value);
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    const std::string_view unit(end);
    if (end == text.c_str() || !(unit.empty() || unit == "px")) return 0;
    return v;
}

// The picture's own size: the root element's width and height, else its viewBox.
Vec2 SvgSize(std::string_view svg, Vec2 fallback) {
    const size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return fallback;
    const size_t close = svg.find('>', open);
    const std::string_view tag = svg.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open);
    Vec2 size{Length(Attribute(tag, "width")), Length(Attribute(tag, "height"))};
    if (size.x > 0 && size.y > 0) return size;
    const std::string box(Attribute(tag, "viewBox"));
    float v[4] = {0, 0, 0, 0};
    const char* p = box.c_str();
    for (float& value : v) {
        while (*p == ' ' || *p == ',') ++p;
        char* end = nullptr;
        value = std::strtof(p, &end);
        if (end == p) return fallback;
        p = end;
    }
    if (v[2] > 0 && v[3] > 0) return {v[2], v[3]};
    return fallback;
}

// True when the root element's width and height are whole numbers of pixels ("400", "400px").
bool WholePixelSize(std::string_view svg) {
    const size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return false;
    const size_t close = svg.find('>', open);
    const std::string_view tag = svg.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open);
    for (const char* name : {"width", "height"}) {
        std::string_view value = Attribute(tag, name);
        if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
        if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string_view::npos ||
            value[0] == '0') {
            return false;
        }
    }
    return true;
}

// The text with every comment blanked out: a commented-out element is no element.
std::string WithoutComments(std::string_view svg) {
    std::string out(svg);
    size_t at = 0;
    while ((at = out.find("<!--", at)) != std::string::npos) {
        const size_t end = out.find("-->", at + 4);
        const size_t stop = end == std::string::npos ? out.size() : end + 3;
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(at), out.begin() + static_cast<std::ptrdiff_t>(stop), ' ');
        at = stop;
    }
    return out;
}

// Whether the rasteriser can make a picture of the text: a closed <svg> start tag (not inside a
// comment), the closing </svg>, and a size of its own (width and height, or a viewBox). The
// rasteriser leaks what it parsed of a picture it then finds to have no size (a bare "<svg", one whose
// only shapes are empty, a negative width), so such a file never reaches it.
bool IsSvgPicture(std::string_view text) {
    const std::string svg = WithoutComments(text);
    const size_t open = svg.find("<svg");
    if (open == std::string::npos || svg.find('>', open) == std::string::npos) return false;
    // A file cut short has lost the end of its picture: no part of it is trusted.
    if (svg.find("</svg>", open) == std::string::npos) return false;
    const size_t close = svg.find('>', open);
    const std::string_view tag = std::string_view(svg).substr(open, close - open);
    // A width or height of zero or below is no size, whatever the viewBox says.
    for (const char* name : {"width", "height"}) {
        const std::string value(Attribute(tag, name));
        if (!value.empty() && std::strtof(value.c_str(), nullptr) <= 0) return false;
    }
    const Vec2 size = SvgSize(svg, {0, 0});
    return size.x > 0 && size.y > 0;
}

std::uint32_t BigEndian32(const std::string& bytes, size_t at) {
    return (std::uint32_t(static_cast<unsigned char>(bytes[at])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 3]));
}

// Width and height from the PNG header.
Vec2 PngSize(const std::string& bytes, Vec2 fallback) {
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return fallback;
    return {static_cast<float>(BigEndian32(bytes, 16)), static_cast<float>(BigEndian32(bytes, 20))};
}

}  // namespace

SpritePtr Sprites::Load(std::string_view resourcePath) {
    Cache& c = C();
    if (auto it = c.loaded.find(resourcePath); it != c.loaded.end()) return it->second;
    if (c.missing.count(resourcePath) != 0) return nullptr;
    const auto file = AssetLoader::Instance().Resolve(resourcePath, {".svg", ".png"});
    if (!file) {
        c.missing.emplace(resourcePath);
        AssetLoader::LogMissing(resourcePath, "sprite");
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->resourcePath = std::string(resourcePath);
    sprite->file = *file;
    sprite->isVector = EndsWith(file->native(), ".svg");
    if (const auto bytes = AssetLoader::ReadFile(*file)) {
        if (!sprite->isVector) {
            // The decoder would take width × height × 4 bytes first: a header claiming more is refused.
            const Vec2 size = PngSize(*bytes, {0, 0});
            if (size.x > kMaxPictureSide || size.y > kMaxPictureSide) {
                c.missing.emplace(resourcePath);
                Log::Warning("sprite {} claims {} × {} pixels, over {} × {}; not loaded ({})", resourcePath, size.x,
                             size.y, kMaxPictureSide, kMaxPictureSide, file->string());
                return nullptr;
            }
        }
        if (sprite->isVector && !IsSvgPicture(*bytes)) {
            // Not a picture: refused here, before the rasteriser (which leaks on such files).
            c.missing.emplace(resourcePath);
            Log::Warning("sprite {} is no SVG picture (no whole <svg> element with a size of its own in {})",
                         resourcePath, file->string());
            return nullptr;
        }
        sprite->naturalSize = sprite->isVector ? SvgSize(*bytes, sprite->naturalSize) : PngSize(*bytes, sprite->naturalSize);
        sprite->wholePixelSize = sprite->isVector && WholePixelSize(*bytes);
    }
    SpritePtr out = sprite;
    c.loaded.emplace(std::string(resourcePath), out);
    return out;
}

std::vector<SpritePtr> Sprites::LoadAll(std::string_view folder) {
    std::vector<SpritePtr> out;
    for (const std::string& path : AssetLoader::Instance().ListResources(folder, {".svg", ".png"})) {
        if (SpritePtr sprite = Load(path)) out.push_back(std::move(sprite));
    }
    return out;
}

void Sprites::Clear() {
    C().loaded.clear();
    C().missing.clear();
}

}  // namespace engine
