/*
 * Stores rasterised pixels as files and hands them back as SDL surfaces, through static methods
 * that share one process-wide state without a lock. Open must come first: until then Read returns
 * null and Write does nothing. Read finds a file by the hash of its key, checks the header against
 * that key and the file's size, and only then allocates and fills a surface, accepting it if the
 * checksum agrees. Write lists the folder on its first use, writes header, pixels and notes to a
 * temporary, renames it into place and then drops older pictures until the total fits the budget.
 * A failed write turns off later writes but leaves reading on.
 */
#include "engine/render/PictureCache.h"

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Eight characters without a closing zero, so it is compared and copied by its size, never as a
// string.
constexpr char kMagic[8] = {'F', 'L', 'O', 'C', 'K', 'P', 'I', 'X'};
// A temporary older than this belongs to a write that never finished (its process was killed).
constexpr std::int64_t kStaleTemporaryNs = 600LL * 1000 * 1000 * 1000;

// Written and read as raw memory, so the order and widths of the fields are the file format. A
// change here needs a new kVersion, or old files would be read with the wrong layout.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t pitch;  // bytes of a row in the file: 4 × width
    std::uint32_t targetFormat;
    std::uint32_t pixelFormat;  // the format the pixels are in (a 32-bit one)
    std::uint64_t source;
    std::uint64_t sourceBytes;
    std::uint64_t libraries;  // the versions of SDL and SDL_image
    std::uint32_t notesBytes;  // after the pixels
    // Fills the four bytes after `notesBytes`, so that `checksum` starts at offset 64, a multiple
    // of 8, with no hidden padding. Write leaves it 0.
    std::uint32_t unused;
    std::uint64_t checksum;   // of the pixels and the notes
};
static_assert(sizeof(Header) == 72, "the header is 72 bytes without padding");

struct Listed {
    std::uint64_t bytes = 0;
    std::int64_t usedNs = 0;  // last written or read (the file's modification time)
};

// `total` is the sum that the budget is held against, so a change to the sizes in `files` has to
// be matched there. `writes` may go false while `reads` stays true.
struct State {
    fs::path folder;
    std::uint64_t budget = PictureCache::kDefaultBudgetBytes;
    bool reads = false;   // the folder is there
    bool writes = false;  // and pictures may be written into it
    bool listed = false;  // `files` holds the folder's pictures
    std::map<std::string, Listed> files;
    std::uint64_t total = 0;
    unsigned temporaries = 0;
    PictureCache::Stats stats;
};

State& S() {
    static State s;
    return s;
}

constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;

// The result depends on the order of the calls: mixing in a and then b generally differs from b
// and then a, so swapped key fields give another hash.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + kMul + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
    return h ^ (h >> 33);
}

// Packs the six version numbers into one byte each, SDL's above SDL_image's: 2.3.4 and 5.6.7 give
// 0x020304050607. These are the versions of the libraries running, not of the headers compiled
// against.
std::uint64_t Libraries() {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    const SDL_version* img = IMG_Linked_Version();
    return (std::uint64_t(sdl.major) << 40) | (std::uint64_t(sdl.minor) << 32) | (std::uint64_t(sdl.patch) << 24) |
           (std::uint64_t(img->major) << 16) | (std::uint64_t(img->minor) << 8) | std::uint64_t(img->patch);
}

// The hash only chooses the file's name. Two keys could share one, so Read compares the key's
// fields with the header as well. Starting from kVersion gives a new format new names; files of
// the old one stay in the folder until the budget pushes them out.
std::uint64_t NameHash(const PictureCache::Key& key) {
    std::uint64_t h = PictureCache::kVersion;
    for (const std::uint64_t v : {key.source, key.sourceBytes, static_cast<std::uint64_t>(key.width),
                                  static_cast<std::uint64_t>(key.height), static_cast<std::uint64_t>(key.targetFormat),
                                  Libraries()}) {
        h = Mix(h, v);
    }
    return h;
}

std::string NameOf(const PictureCache::Key& key) {
    return fmt::format("{:016x}{}", NameHash(key), PictureCache::kExtension);
}

std::int64_t ModifiedNs(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Lists the pictures in the folder (for the budget), once, before the first write; removes the
// temporaries of writes that never finished.
void List() {
    State& s = S();
    if (s.listed) return;
    // Set before the scan, so a folder that cannot be listed is not scanned again at every write.
    s.listed = true;
    s.files.clear();
    s.total = 0;
    std::int64_t newest = 0;
    std::vector<fs::path> stale;
    std::error_code ec;
    // With the error code given, a failing step ends the loop instead of throwing; what was found
    // until then is kept.
    for (fs::directory_iterator it(s.folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat info {};
        // lstat looks at the entry itself, so links are skipped like folders and count neither for
        // the budget nor for `newest`.
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        newest = std::max(newest, ModifiedNs(info));
        if (EndsWith(name, PictureCache::kExtension)) {
            s.files[name] = {static_cast<std::uint64_t>(info.st_size), ModifiedNs(info)};
            s.total += static_cast<std::uint64_t>(info.st_size);
        } else if (EndsWith(name, safefile::kTmpSuffix) && name.find(PictureCache::kExtension) != std::string::npos) {
            stale.push_back(it->path());
        }
    }
    // Old beside the newest file of the folder: no clock of this process is trusted.
    for (const fs::path& tmp : stale) {
        struct stat info {};
        // With the newest file at 1000 s, a temporary of 300 s goes (300 + 600 < 1000) and one of
        // 450 s stays. A temporary that is itself the newest file always stays, as it may still be
        // being written.
        if (::lstat(tmp.c_str(), &info) == 0 && ModifiedNs(info) + kStaleTemporaryNs < newest) ::unlink(tmp.c_str());
    }
}

// Drops the pictures used least recently until the folder is within its budget; `keep` stays.
void KeepWithinBudget(const std::string& keep) {
    State& s = S();
    // With a budget of 100 and a total of 130 made of `keep` (50) and two others of 40, the older
    // of the two goes, the total becomes 90 and the loop ends.
    while (s.total > s.budget) {
        auto oldest = s.files.end();
        for (auto it = s.files.begin(); it != s.files.end(); ++it) {
            if (it->first == keep) continue;
            if (oldest == s.files.end() || it->second.usedNs < oldest->second.usedNs) oldest = it;
        }
        // Only `keep` is left, or nothing: without this return the loop would erase the end
        // iterator.
        if (oldest == s.files.end()) return;
        ::unlink((s.folder / oldest->first).c_str());
        // The total is unsigned; the min stops it at 0 instead of letting it wrap to a huge number
        // that would empty the folder.
        s.total -= std::min(s.total, oldest->second.bytes);
        s.files.erase(oldest);
        ++s.stats.dropped;
    }
}

void NoMoreWrites(const std::string& why) {
    State& s = S();
    // Makes the message appear once for each Open, since only Open sets `writes` again.
    if (!s.writes) return;
    s.writes = false;
    Log::Info("picture cache: {}; pictures rasterised now are not kept for the next start", why);
}

// True only when all `size` bytes arrived: read may return fewer than asked, so it goes on from
// where it stopped. The end of the file before that is a failure, while a size of 0 succeeds at
// once, as for a picture without notes.
bool ReadAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Of the pixels of a surface whose rows follow each other without a gap.
std::uint64_t PixelChecksum(const SDL_Surface* surface) {
    return PictureCache::Checksum(surface->pixels, static_cast<std::size_t>(surface->w) * 4 * static_cast<std::size_t>(surface->h));
}

// A new surface whose pixels are not cleared first (they are read over at once): its own memory,
// freed with it as SDL frees the pixels of the surfaces it allocates.
SDL_Surface* Uncleared(int w, int h, std::uint32_t format) {
    // Must come from SDL's allocator, because SDL_FreeSurface will release it with SDL's own free.
    void* pixels = SDL_malloc(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (!pixels) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, format);
    if (!surface) {
        SDL_free(pixels);
        return nullptr;
    }
    // With SDL_PREALLOC left on, SDL_FreeSurface would leave the pixels allocated and every
    // picture read would leak.
    surface->flags &= ~static_cast<Uint32>(SDL_PREALLOC);  // the surface owns the pixels now
    return surface;
}

}  // namespace

// Takes 32 bytes a round and mixes the rest in one by one: 70 bytes are two rounds and 6 single
// bytes. The seed lets sums be chained, as Read and Write do by seeding the notes' sum with that
// of the pixels. A change to the result makes every stored file fail its check, so it needs a new
// kVersion.
std::uint64_t PictureCache::Checksum(const void* data, std::size_t size, std::uint64_t seed) {
    // Lanes of sums of eight-byte words and sums of those sums (Fletcher's way, so that words moved
    // or swapped change it too): plain additions, two words to an instruction.
    using Lanes = std::uint64_t __attribute__((vector_size(16)));
    const auto* p = static_cast<const std::uint8_t*>(data);
    Lanes sumA = {seed, seed}, sumB = {seed, seed}, sumsA = {0, 0}, sumsB = {0, 0};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        Lanes a, b;
        // Copied with memcpy because `data` need not be aligned to 16 bytes.
        std::memcpy(&a, p + i, 16);
        std::memcpy(&b, p + i + 16, 16);
        sumA += a;
        sumB += b;
        sumsA += sumA;
        sumsB += sumB;
    }
    // The size goes in too, so that data differing only in trailing zeros does not depend on the
    // sums alone to differ.
    std::uint64_t h = Mix(seed, size);
    for (const Lanes& l : {sumA, sumB, sumsA, sumsB}) h = Mix(Mix(h, l[0]), l[1]);
    for (; i < size; ++i) h = Mix(h, p[i]);
    return h;
}

void PictureCache::Open(const fs::path& folder, std::uint64_t budgetBytes) {
    // Forgets the listing and total of the folder before, which would otherwise be counted against
    // the new one. An empty path then simply leaves the cache closed.
    Close();
    State& s = S();
    s.stats = {};
    s.temporaries = 0;
    s.budget = budgetBytes;
    if (folder.empty()) return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        Log::Info("picture cache: the folder {} cannot be made ({}); pictures are rasterised at every start",
                  folder.string(), ec ? ec.message() : "something else is in its place");
        return;
    }
    s.folder = folder;
    s.reads = true;
    s.writes = true;
}

void PictureCache::Close() {
    State& s = S();
    s.folder.clear();
    s.reads = false;
    s.writes = false;
    s.listed = false;
    s.files.clear();
    s.total = 0;
}

bool PictureCache::isOpen() { return S().reads; }
const fs::path& PictureCache::folder() { return S().folder; }
PictureCache::Stats PictureCache::stats() { return S().stats; }

PictureCache::Key PictureCache::KeyOf(std::string_view sourceBytes, int width, int height, std::uint32_t targetFormat) {
    return {Checksum(sourceBytes.data(), sourceBytes.size()), sourceBytes.size(), width, height, targetFormat};
}

fs::path PictureCache::FileOf(const Key& key) { return S().folder / NameOf(key); }

SDL_Surface* PictureCache::Read(const Key& key, std::string* notes) {
    State& s = S();
    // Both sides must be given or both be 0; a key with just one has no meaning here.
    if (!s.reads || key.width < 0 || key.height < 0 || (key.width == 0) != (key.height == 0)) return nullptr;
    const std::string name = NameOf(key);
    const fs::path file = s.folder / name;
    // Never through a link, never waiting on a FIFO.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A file that is not there is an ordinary miss; any other failure, such as a link under
        // the name, counts as refused.
        if (errno != ENOENT) ++s.stats.refused;
        return nullptr;
    }
    struct stat info {};
    Header h{};
    SDL_Surface* surface = nullptr;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadAll(fd, &h, sizeof h);
    // A key without a size takes the file's (within bounds).
    const int width = key.width > 0 ? key.width : static_cast<int>(std::min<std::uint32_t>(h.width, kMaxSide + 1));
    const int height = key.height > 0 ? key.height : static_cast<int>(std::min<std::uint32_t>(h.height, kMaxSide + 1));
    const std::uint64_t row = 4ULL * static_cast<std::uint64_t>(width);
    // The exact size the file must have: 100 × 50 pixels with 20 bytes of notes make 72 + 400 × 50
    // + 20 = 20092.
    const std::uint64_t bytes = sizeof(Header) + row * static_cast<std::uint64_t>(height) + h.notesBytes;
    // Everything is checked before any pixel memory is allocated, so a damaged header cannot ask
    // for more than the file really holds. The FOURCC test comes before the two macros after it,
    // which read the format's bits as an ordinary packed layout.
    ok = ok && width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide && h.notesBytes <= kMaxNotesBytes &&
         static_cast<std::uint64_t>(info.st_size) == bytes && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 &&
         h.version == kVersion && h.width == static_cast<std::uint32_t>(width) &&
         h.height == static_cast<std::uint32_t>(height) && h.pitch == row && h.targetFormat == key.targetFormat &&
         h.source == key.source &&
         h.sourceBytes == key.sourceBytes && h.libraries == Libraries() && !SDL_ISPIXELFORMAT_FOURCC(h.pixelFormat) &&
         SDL_BYTESPERPIXEL(h.pixelFormat) == 4 && SDL_BITSPERPIXEL(h.pixelFormat) >= 24;
    if (ok) surface = Uncleared(width, height, h.pixelFormat);
    if (surface && static_cast<std::uint64_t>(surface->pitch) == row) {
        ok = ReadAll(fd, surface->pixels, row * static_cast<std::uint64_t>(height));
    } else if (surface) {
        // The file has no gaps between rows, so with a wider pitch each row is read to its own
        // start.
        for (int y = 0; ok && y < height; ++y) {
            ok = ReadAll(fd, static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch, row);
        }
    }
    std::string kept(ok ? h.notesBytes : 0, '\0');
    ok = ok && surface && ReadAll(fd, kept.data(), kept.size()) &&
         Checksum(kept.data(), kept.size(), PixelChecksum(surface)) == h.checksum;
    if (ok) {
        // Used now: the last to go when the folder is over its budget.
        ::futimens(fd, nullptr);
        // Before the listing there is nothing to update: List will find the new time on the file
        // itself.
        if (s.listed) {
            struct stat now {};
            s.files[name] = {bytes, ::fstat(fd, &now) == 0 ? ModifiedNs(now) : ModifiedNs(info)};
        }
    }
    ::close(fd);
    // The refused file stays on disk; a later Write of the same key renames a good one over it.
    // `notes` is left untouched.
    if (!ok) {
        if (surface) SDL_FreeSurface(surface);
        ++s.stats.refused;
        return nullptr;
    }
    ++s.stats.read;
    if (notes) *notes = std::move(kept);
    return surface;
}

void PictureCache::Write(const Key& key, SDL_Surface* surface, std::string_view notes) {
    State& s = S();
    // A key of 0 × 0 takes a surface of any size within the limits; the header then records the
    // size for Read to take up.
    const bool sized = key.width > 0 || key.height > 0;
    if (!s.writes || !surface || (sized && (surface->w != key.width || surface->h != key.height)) ||
        surface->w < 1 || surface->h < 1 || surface->w > kMaxSide || surface->h > kMaxSide ||
        surface->format->BytesPerPixel != 4 || notes.size() > kMaxNotesBytes) {
        return;
    }
    const int width = surface->w, height = surface->h;
    const std::uint64_t row = 4ULL * static_cast<std::uint64_t>(width);
    const std::uint64_t bytes = sizeof(Header) + row * static_cast<std::uint64_t>(height) + notes.size();
    // A picture larger than the whole budget could never fit, even with every other one dropped.
    if (bytes > s.budget) return;
    // Must run before the new file is counted, so that the size of the one it replaces is known.
    List();
    // The pixels of such a surface may be used only while it is locked, so each way out from here
    // until the writing is done has to unlock it.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // Rows with a gap between them (a text's picture) are written, and summed, without it.
    std::string rows;
    // At 3 pixels wide with a pitch of 16, a row is 12 bytes and the 4 after it are left out.
    // Otherwise the surface's own memory is written without a copy.
    if (static_cast<std::uint64_t>(surface->pitch) != row) {
        rows.resize(row * static_cast<std::uint64_t>(height));
        for (int y = 0; y < height; ++y) {
            std::memcpy(rows.data() + static_cast<std::size_t>(y) * row,
                        static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::size_t>(y) * surface->pitch, row);
        }
    }
    const void* pixels = rows.empty() ? surface->pixels : rows.data();
    const std::size_t pixelBytes = row * static_cast<std::size_t>(height);
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.width = static_cast<std::uint32_t>(width);
    h.height = static_cast<std::uint32_t>(height);
    h.pitch = static_cast<std::uint32_t>(row);
    h.targetFormat = key.targetFormat;
    h.pixelFormat = surface->format->format;
    h.source = key.source;
    h.sourceBytes = key.sourceBytes;
    h.libraries = Libraries();
    h.notesBytes = static_cast<std::uint32_t>(notes.size());
    // Pixels first, then notes seeded with their sum: the same order as in Read, or no file would
    // ever match.
    h.checksum = Checksum(notes.data(), notes.size(), Checksum(pixels, pixelBytes));

    const std::string name = NameOf(key);
    const fs::path file = s.folder / name;
    fs::path tmp;
    std::string error;
    const int fd = safefile::CreateTemporary(file, s.temporaries, tmp, error);
    if (fd < 0) {
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        NoMoreWrites(error);
        return;
    }
    bool ok = safefile::WriteAll(fd, &h, sizeof h) && safefile::WriteAll(fd, pixels, pixelBytes);
    ok = ok && safefile::WriteAll(fd, notes.data(), notes.size());
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    int code = ok ? 0 : errno;
    struct stat info {};
    // Without a time the entry gets 0, which makes it the first to be dropped later.
    if (ok && ::fstat(fd, &info) != 0) info = {};
    // close can be the first to report a failed write, so it is checked before the rename gives
    // the file its final name. An earlier error keeps its own code.
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        // Something that is no file stands under the picture's name: this picture is not kept.
        ::unlink(tmp.c_str());
        return;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        NoMoreWrites(fmt::format("cannot write {}: {}", tmp.string(), safefile::ErrnoText(code)));
        return;
    }
    ++s.stats.written;
    // A replaced picture's old size comes off first: a total of 1000 with 300 replaced by 500 ends
    // at 1200.
    if (auto it = s.files.find(name); it != s.files.end()) s.total -= std::min(s.total, it->second.bytes);
    s.files[name] = {bytes, ModifiedNs(info)};
    s.total += bytes;
    // The new picture is protected by name, and since it is no larger than the budget, dropping
    // others is enough to get within it.
    KeepWithinBudget(name);
}

}  // namespace engine
