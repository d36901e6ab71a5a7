/*
 * Turns a resource path into a file on disk, its bytes or a sorted listing. Lookups first pass the
 * path through Accept, then walk SearchOrder from the overlay to the last root, so an earlier
 * folder shadows a later one. The filesystem queries take an error_code, which makes a missing or
 * unreadable folder count as absent instead of throwing. SetRoots and SetOverlay have to run
 * before lookups, because the search list is rebuilt from those two fields each time.
 */
#include "engine/platform/AssetLoader.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t DigitRunEnd(std::string_view s, size_t i) {
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i;
}

// The digits of the run without leading zeros, keeping at least one digit.
std::string_view Significant(std::string_view s, size_t begin, size_t end) {
    while (begin + 1 < end && s[begin] == '0') ++begin;
    return s.substr(begin, end - begin);
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

// Walks both texts together, comparing digit runs by value and other bytes one by one. For "bird2"
// and "bird10" the letters match, then "2" is shorter than "10", so the result is true.
bool NaturalLess(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const size_t ie = DigitRunEnd(a, i);
            const size_t je = DigitRunEnd(b, j);
            const std::string_view na = Significant(a, i, ie);
            const std::string_view nb = Significant(b, j, je);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare as text. Nothing is converted to an integer, so a run of any length cannot
            // overflow.
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (const int c = na.compare(nb); c != 0) return c < 0;
            // Equal values can have runs of different length, such as "07" and "7", so each index
            // jumps to its own run's end.
            i = ie;
            j = je;
            continue;
        }
        // The cast makes bytes above 127 sort after ASCII whether or not char is signed on the
        // platform.
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One text ran out first and it sorts first: "bird" comes before "bird2".
    if (i < a.size() || j < b.size()) return j < b.size();
    // Breaks the tie between texts such as "a07" and "a7". Only identical texts are then
    // equivalent, so sorting puts duplicates side by side, as std::unique in ListResources needs.
    return a < b;
}

AssetLoader& AssetLoader::Instance() {
    static AssetLoader loader;
    return loader;
}

std::vector<fs::path> AssetLoader::DefaultRoots() {
    std::vector<fs::path> roots;
#ifdef FLOCKUP_GENERATED_ASSET_DIR
    roots.emplace_back(FLOCKUP_GENERATED_ASSET_DIR);
#endif
#ifdef FLOCKUP_ASSET_DIR
    roots.emplace_back(FLOCKUP_ASSET_DIR);
#endif
    return roots;
}

void AssetLoader::SetRoots(std::vector<fs::path> roots) { _roots = std::move(roots); }

void AssetLoader::SetOverlay(fs::path overlay) {
    _overlay = std::move(overlay);
    std::error_code ec;
    // The overlay is kept even when this warns; lookups then find nothing in it and go on to the
    // roots.
    if (!_overlay.empty() && !fs::is_directory(_overlay, ec)) {
        Log::Warning("asset overlay {} is not a folder; nothing will be found there", _overlay.string());
    }
}

std::vector<fs::path> AssetLoader::SearchOrder() const {
    std::vector<fs::path> order;
    order.reserve(_roots.size() + 1);
    if (!_overlay.empty()) order.push_back(_overlay);
    order.insert(order.end(), _roots.begin(), _roots.end());
    return order;
}

std::optional<fs::path> AssetLoader::Resolve(std::string_view resourcePath,
                                             std::initializer_list<std::string_view> extensions) const {
    if (!Accept(resourcePath)) return std::nullopt;
    for (const fs::path& folder : SearchOrder()) {
        // Extensions are tried inside the folder loop, so the folder outranks the extension: a
        // .txt in the overlay beats a .csv in a root.
        for (std::string_view ext : extensions) {
            std::string name(resourcePath);
            name += ext;
            fs::path candidate = folder / name;
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> AssetLoader::LoadText(std::string_view resourcePath) const {
    // Checked here although Resolve checks again: otherwise a refused path would log "asset not
    // found" on top of the refusal.
    if (!Accept(resourcePath)) return std::nullopt;
    const auto file = Resolve(resourcePath, {".csv", ".txt", ".json", ""});
    if (!file) {
        LogMissing(resourcePath, "text");
        return std::nullopt;
    }
    return ReadFile(*file);
}

std::vector<std::string> AssetLoader::ListResources(std::string_view folder,
                                                    std::initializer_list<std::string_view> extensions) const {
    std::vector<std::string> found;
    // An empty folder means the top, but Accept refuses an empty path, so it has to bypass the
    // check.
    if (!folder.empty() && !Accept(folder)) return found;
    const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";
    for (const fs::path& root : SearchOrder()) {
        const fs::path dir = folder.empty() ? root : root / std::string(folder);
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        // An error while opening or advancing ends the loop for this folder only; names already
        // found are kept.
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) continue;
            const std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.') continue;
            for (std::string_view ext : extensions) {
                // An empty extension matches any name and removes nothing from it. Otherwise the
                // name must be longer than the extension, so the resource name is never empty. The
                // first match wins, so the order of extensions decides what is cut off.
                if (ext.empty() || (name.size() > ext.size() && EndsWith(name, ext))) {
                    found.push_back(prefix + name.substr(0, name.size() - ext.size()));
                    break;
                }
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    // The same resource can come from several folders, or as both a.csv and a.txt; the sort has
    // made such repeats adjacent.
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::optional<std::string> AssetLoader::ReadFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        Log::Warning("asset could not be read: {} (not a file)", file.string());
        return std::nullopt;
    }
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) {
        Log::Warning("asset could not be read: {}", file.string());
        return std::nullopt;
    }
    // One read for the whole file (in the browser each read is a call out of the program), then
    // whatever a file that grew meanwhile still holds.
    std::string bytes;
    const std::uintmax_t size = fs::file_size(file, ec);
    // If the size is unknown the buffer stays empty and the chunk loop below reads the whole file.
    if (!ec) bytes.resize(static_cast<size_t>(size));
    // Shrinks to the bytes actually read, so a file that became shorter leaves no zero padding.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
    // The error flag has to be taken before fclose, which ends the stream's life.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        Log::Warning("asset could not be read: {}", file.string());
        return std::nullopt;
    }
    return bytes;
}

void AssetLoader::LogMissing(std::string_view resourcePath, std::string_view what) {
    Log::Warning("asset not found: {} ({})", resourcePath, what);
}

bool AssetLoader::IsValidResourcePath(std::string_view resourcePath) {
    if (resourcePath.empty()) return false;
    // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
    // stop in front of it.
    if (resourcePath.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
    size_t start = 0;
    while (true) {
        const size_t slash = resourcePath.find('/', start);
        const std::string_view part =
            resourcePath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // An empty part covers a leading slash, a doubled slash and a trailing one. For "a/" the
        // next start equals the length, where substr still works and yields an empty part.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

bool AssetLoader::Accept(std::string_view resourcePath) {
    if (IsValidResourcePath(resourcePath)) return true;
    Log::Warning("asset path refused: \"{}\" (a resource path is relative, '/' separated, without . or ..)",
                 resourcePath);
    return false;
}

}  // namespace engine
