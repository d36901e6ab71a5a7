/*
 * Turns the table text into two lists: every data line as text, and the subset that can be offered
 * as skins with parsed numbers. Load passes each line through ReadId, ReadPrice and FindSkin, and
 * the first check that fails decides the logged reason. Lines with missing cells and rows refused
 * later share one count, which limits the log.
 */
#include "game/ShopItemCsv.h"

#include "engine/core/Log.h"
#include "engine/platform/CsvReader.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Pelto {

namespace {
constexpr const char* kColumns[] = {"ID", "Name", "Type", "Price"};
constexpr size_t kCellCount = 4;
// Rows that cannot be offered are named one by one up to this many; one line counts the rest.
constexpr size_t kNamedRows = 10;
}  // namespace

std::optional<int> ShopItemCsv::ReadId(std::string_view id) {
    // Rules out signs and leading zeros; the end check below rejects "12a", and a number too large
    // for int comes back as an error.
    if (id.empty() || id.front() < '1' || id.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (error != std::errc() || end != id.data() + id.size()) return std::nullopt;
    return value;
}

std::optional<float> ShopItemCsv::ReadPrice(std::string_view price) {
    // Without this test empty text would pass as 0, since strtod would stop at its start, which is
    // also its end.
    if (price.empty()) return std::nullopt;
    for (char c : price) {
        // Keeps out forms strtod would accept, such as leading spaces, "inf" and hexadecimal,
        // while "1e3" still reads as 1000.
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed) return std::nullopt;
    }
    const std::string text(price);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    // Costs are charged and shown as whole numbers of gold.
    if (std::fabs(value) > 2.0e9) return std::nullopt;
    return static_cast<float>(value);
}

// The pointer leads into the skins list, so it must not be kept across a Load.
const ShopItemCsv::Skin* ShopItemCsv::FindSkin(int id) const {
    for (const Skin& skin : skins) {
        if (skin.id == id) return &skin;
    }
    return nullptr;
}

void ShopItemCsv::Load(std::string_view csv, std::string_view source) {
    rowList.clear();
    skins.clear();
    size_t unusable = 0;
    // Names a row the shop cannot offer; the first few one by one.
    auto skip = [&](size_t lineNumber, const Row& row, const std::string& why) {
        if (++unusable > kNamedRows) return;
        engine::Log::Warning("{} line {}: skin \"{}\" (Price \"{}\") {}; the row is not offered", source, lineNumber,
                             row.ID.substr(0, 40), row.Price.substr(0, 40), why);
    };
    const std::vector<engine::CsvLine> lines = engine::CsvReader::Parse(csv);
    // The file line each table line starts on (the header is line 1), counted past quoted line ends.
    const std::vector<size_t> fileLines = engine::CsvReader::StartLines(lines);
    for (size_t i = 1; i < lines.size(); ++i) {
        const engine::CsvLine& cells = lines[i];
        const size_t lineNumber = fileLines[i];
        // The count rises only for short lines, as the size test comes first. With two cells
        // present, index 2 names "Type" as the first one missing.
        if (cells.size() < kCellCount && ++unusable <= kNamedRows) {
            engine::Log::Warning("{} line {}: cell {} ({}) is missing (the line has {} of {} cells); the row is "
                                 "not offered",
                                 source, lineNumber, cells.size(), kColumns[cells.size()], cells.size(), kCellCount);
        }
        auto cell = [&](size_t index) { return index < cells.size() ? cells[index] : std::string(); };
        rowList.push_back(Row{cell(0), cell(1), cell(2), cell(3)});
        if (cells.size() < kCellCount) continue;  // counted above

        const Row& row = rowList.back();
        const std::optional<int> id = ReadId(row.ID);
        const std::optional<float> price = ReadPrice(row.Price);
        if (!id) {
            skip(lineNumber, row, fmt::format("needs a skin number from 1 to {} as ID", INT_MAX));
        } else if (FindSkin(*id)) {
            skip(lineNumber, row, "has the ID of an earlier row");
        } else if (!price || *price < 0) {
            skip(lineNumber, row, "needs a number from 0 as Price");
        } else if (skins.size() >= kMaxSkins) {
            skip(lineNumber, row, fmt::format("is past the {} skins the shop offers", kMaxSkins));
        } else {
            // Stores a position because rowList may reallocate as it grows.
            skins.push_back(Skin{rowList.size() - 1, *id, *price});
        }
    }
    // With 13 unusable rows, ten are named and this line reports 3 more.
    if (unusable > kNamedRows) {
        engine::Log::Warning("{}: {} more rows are not offered", source, unusable - kNamedRows);
    }
    isLoaded = true;
}

}  // namespace Pelto
