#pragma once
// Pictures rasterised from vector files, kept on disk between runs, so that a later start reads
// their pixels instead of rasterising them again. One file a picture, named by a hash of its key:
// the source file's bytes, the pixel size, the pixel format of the target, the versions of the
// libraries that rasterise and of this file format. The file holds a small header (what it is, the
// key, the pixel format and row length, a checksum of what follows), the raw pixels, as the
// renderer keeps them, and the renderer's notes about them.
//
// A file that is not exactly the picture asked for (damaged, cut short, of another size, format or
// version, not a plain file) is ignored, and replaced once the picture is rasterised again. Files
// are written to a new temporary of this process and renamed into place: never through a link,
// never a half-written file under a picture's name. The folder is kept within a budget of bytes:
// the pictures used least recently go first. A folder that cannot be made or written only means no
// cache, said once in the log. Main thread only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

class PictureCache {
public:
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::uint64_t kDefaultBudgetBytes = 64ULL << 20;
    static constexpr const char* kExtension = ".pixels";

    // Keeps pictures in the folder (created when missing) within the budget; an empty path: none.
    static void Open(const std::filesystem::path& folder, std::uint64_t budgetBytes = kDefaultBudgetBytes);
    // No cache from now on (the counters stay until the next Open).
    static void Close();
    static bool isOpen();
    static const std::filesystem::path& folder();

    // The largest side of a picture kept.
    static constexpr int kMaxSide = 4096;
    struct Key {
        std::uint64_t source = 0;       // hash of the source file's bytes
        std::uint64_t sourceBytes = 0;  // their number
        int width = 0, height = 0;      // 0 × 0: a picture whose size its source decides (a line of text)
        std::uint32_t targetFormat = 0;  // the pixel format of what the renderer draws into
    };
    static Key KeyOf(std::string_view sourceBytes, int width, int height, std::uint32_t targetFormat);
    // The picture of the key: a new surface, the caller's to free; null when the cache holds none.
    // `notes`, when given, gets what was kept with the pixels.
    static SDL_Surface* Read(const Key& key, std::string* notes = nullptr);
    // Keeps the picture of the key (a 32-bit surface of the key's size; another is not kept) with
    // a few notes of the caller's about its pixels (at most kMaxNotesBytes).
    static void Write(const Key& key, SDL_Surface* surface, std::string_view notes = {});
    static constexpr std::uint32_t kMaxNotesBytes = 1U << 20;
    // The file that holds the picture of the key (tests).
    static std::filesystem::path FileOf(const Key& key);

    struct Stats {
        long read = 0;     // pictures read from the folder
        long written = 0;  // pictures written into it
        long refused = 0;  // files found under a picture's name that did not hold it
        long dropped = 0;  // files removed to keep the folder within its budget
    };
    static Stats stats();

    // A checksum of bytes (64 bits, quick; not for anything an adversary chooses).
    static std::uint64_t Checksum(const void* data, std::size_t size, std::uint64_t seed = 0);
};

}  // namespace engine
