#pragma once
// A sound from the assets (WAV or OGG), known by its name: the last part of its resource path
// ("AudioClip/Fly1" is "Fly1"). The samples are decoded by the audio system once the device is open;
// the clip itself is only the name, the file and the length.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;             // "Fly1"
    std::string resourcePath;     // "AudioClip/Fly1", without extension
    std::filesystem::path file;   // the file it was found in
    double length = 0;            // seconds; 0 when the file cannot be read
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClips {
public:
    // The folder the game's sounds live in.
    static constexpr std::string_view kFolder = "AudioClip";

    // A clip by resource path (".wav" then ".ogg"); nullptr and one log line when missing. The same
    // path gives the same object.
    static AudioClipPtr Load(std::string_view resourcePath);
    // Every clip directly under a folder, in the asset loader's order (natural order of names).
    static std::vector<AudioClipPtr> LoadAll(std::string_view folder = kFolder);
    // Forget the cache (tests, overlay changes).
    static void Clear();

    // The length in seconds of a WAV or OGG Vorbis file from its contents; 0 when unreadable.
    static double MeasureLength(const std::string& bytes);
};

}  // namespace engine
