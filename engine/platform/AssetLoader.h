#pragma once
// Game resources by resource path: '/' separated, relative, without extension ("Config/config",
// "Sprite/birds/mid3"). They are looked up in an optional overlay folder first (the --assets
// flag), then in the registered roots in order; the first folder holding the file wins.
// A resource path is data, never a filesystem path: absolute paths and "." or ".." parts are
// refused. Main thread only.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Orders texts with their digit runs compared as numbers, so "bird2" comes before "bird10".
bool NaturalLess(std::string_view a, std::string_view b);

class AssetLoader {
public:
    // The process-wide loader; it starts with no roots and no overlay.
    static AssetLoader& Instance();

    // The build-generated assets folder and the shipped one this build was configured with, in
    // search order (generated first).
    static std::vector<std::filesystem::path> DefaultRoots();

    // ---- Search folders ----
    // The roots, in search order.
    void SetRoots(std::vector<std::filesystem::path> roots);
    // A folder searched before the roots; an empty path means none. Warns when it is no folder.
    void SetOverlay(std::filesystem::path overlay);
    const std::vector<std::filesystem::path>& Roots() const { return _roots; }
    const std::filesystem::path& Overlay() const { return _overlay; }
    // The overlay (when set) and then the roots.
    std::vector<std::filesystem::path> SearchOrder() const;

    // ---- Lookup ----
    // The file for the resource in the first folder that has it with one of the extensions (tried
    // in order within each folder; "" means the path as given). Nothing is logged when missing.
    std::optional<std::filesystem::path> Resolve(std::string_view resourcePath,
                                                 std::initializer_list<std::string_view> extensions) const;
    // The contents of a .csv, .txt or .json resource (or the exact path). Missing or unreadable:
    // nullopt and one warning line.
    std::optional<std::string> LoadText(std::string_view resourcePath) const;
    // The resources directly under the folder ("" is the top) in any search folder, with one of
    // the extensions: resource paths with the folder prefix and without extension, each once,
    // in natural order. Hidden files and subfolders are skipped; a missing folder gives none.
    std::vector<std::string> ListResources(std::string_view folder,
                                           std::initializer_list<std::string_view> extensions) const;

    // ---- Shared helpers ----
    // The whole file, read as bytes; nullopt and one warning line when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
    // The one standard line for a missing asset: "asset not found: <path> (<what>)".
    static void LogMissing(std::string_view resourcePath, std::string_view what);
    // True for a relative '/' separated path of plain names: no "." or ".." parts, no empty parts,
    // no backslash, colon or NUL.
    static bool IsValidResourcePath(std::string_view resourcePath);

private:
    // Logs the one refusal line when the path is not valid.
    static bool Accept(std::string_view resourcePath);

    std::vector<std::filesystem::path> _roots;
    std::filesystem::path _overlay;
};

}  // namespace engine
