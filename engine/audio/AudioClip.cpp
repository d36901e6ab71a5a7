#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/platform/AssetLoader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

namespace engine {
namespace {

struct Cache {
    std::map<std::string, AudioClipPtr, std::less<>> loaded;
    std::set<std::string, std::less<>> missing;  // said once each in the log
};

Cache& C() {
    static Cache c;
    return c;
}

std::uint64_t LittleEndian(const std::string& bytes, size_t at, int count) {
    std::uint64_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// RIFF WAVE: the data chunk's size over the format's bytes per second.
double WavLength(const std::string& bytes) {
    std::uint64_t byteRate = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id(bytes.data() + at, 4);
        const std::uint64_t size = LittleEndian(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (id == "fmt " && body + 12 <= bytes.size()) byteRate = LittleEndian(bytes, body + 8, 4);
        if (id == "data") {
            if (byteRate == 0) return 0;
            // A data chunk cut short by a broken file counts for what is there.
            const std::uint64_t present = std::min<std::uint64_t>(size, bytes.size() - body);
            return static_cast<double>(present) / static_cast<double>(byteRate);
        }
        at = body + static_cast<size_t>(size) + (size & 1);
    }
    return 0;
}

// Whether a RIFF WAVE's data chunk holds fewer bytes than it says (a file cut short).
bool WavCutShort(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint64_t size = LittleEndian(bytes, at + 4, 4);
        const size_t body = at + 8;
        if (std::string_view(bytes.data() + at, 4) == "data") return size > bytes.size() - body;
        at = body + static_cast<size_t>(size) + (size & 1);
    }
    return false;
}

// Whether an Ogg stream stops before its end: walked page by page, it must end with a whole page
// that marks the end of the stream.
bool OggCutShort(const std::string& bytes) {
    if (bytes.size() < 4 || bytes.compare(0, 4, "OggS") != 0) return false;
    size_t at = 0;
    unsigned char lastType = 0;
    while (at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0) {
        const size_t segments = static_cast<unsigned char>(bytes[at + 26]);
        if (at + 27 + segments > bytes.size()) return true;
        size_t length = 27 + segments;
        for (size_t k = 0; k < segments; ++k) length += static_cast<unsigned char>(bytes[at + 27 + k]);
        if (at + length > bytes.size()) return true;
        lastType = static_cast<unsigned char>(bytes[at + 5]);
        at += length;
    }
    return at != bytes.size() || (lastType & 0x04) == 0;
}

// Ogg Vorbis: the last page's granule position (samples) over the identification header's rate.
double OggLength(const std::string& bytes) {
    const size_t id = bytes.find("\x01vorbis");
    if (id == std::string::npos || id + 16 > bytes.size()) return 0;
    const std::uint64_t rate = LittleEndian(bytes, id + 12, 4);
    if (rate == 0) return 0;
    size_t page = bytes.rfind("OggS");
    while (page != std::string::npos) {
        if (page + 14 <= bytes.size() && bytes[page + 4] == 0) {
            const std::uint64_t granule = LittleEndian(bytes, page + 6, 8);
            if (granule != ~std::uint64_t{0}) return static_cast<double>(granule) / static_cast<double>(rate);
        }
        if (page == 0) break;
        page = bytes.rfind("OggS", page - 1);
    }
    return 0;
}

std::string_view LastPart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

double AudioClips::MeasureLength(const std::string& bytes) {
    if (bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WAVE") == 0) {
        return WavLength(bytes);
    }
    if (bytes.size() >= 4 && bytes.compare(0, 4, "OggS") == 0) return OggLength(bytes);
    return 0;
}

AudioClipPtr AudioClips::Load(std::string_view resourcePath) {
    Cache& c = C();
    if (auto it = c.loaded.find(resourcePath); it != c.loaded.end()) return it->second;
    if (c.missing.count(resourcePath) != 0) return nullptr;
    const auto file = AssetLoader::Instance().Resolve(resourcePath, {".wav", ".ogg"});
    if (!file) {
        c.missing.emplace(resourcePath);
        AssetLoader::LogMissing(resourcePath, "audio clip");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(LastPart(resourcePath));
    clip->resourcePath = std::string(resourcePath);
    clip->file = *file;
    if (const auto bytes = AssetLoader::ReadFile(*file)) {
        clip->length = MeasureLength(*bytes);
        // Said once, here: a headless run never decodes the clip, so nothing later would say it.
        if (clip->length <= 0) {
            Log::Warning("audio clip {} cannot be played: {} holds no WAV or Ogg sound", resourcePath, file->string());
        } else if (WavCutShort(*bytes) || OggCutShort(*bytes)) {
            Log::Warning("audio clip {} is cut short: only {:.2f} s of {} play", resourcePath, clip->length,
                         file->string());
        }
    }
    AudioClipPtr out = clip;
    c.loaded.emplace(std::string(resourcePath), out);
    return out;
}

std::vector<AudioClipPtr> AudioClips::LoadAll(std::string_view folder) {
    std::vector<AudioClipPtr> out;
    for (const std::string& path : AssetLoader::Instance().ListResources(folder, {".wav", ".ogg"})) {
        if (AudioClipPtr clip = Load(path)) out.push_back(std::move(clip));
    }
    return out;
}

void AudioClips::Clear() {
    C().loaded.clear();
    C().missing.clear();
}

}  // namespace engine
