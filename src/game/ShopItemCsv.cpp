#include "game/ShopItemCsv.h"

#include "engine/core/Log.h"
#include "engine/platform/CsvReader.h"

namespace Pelto {

namespace {
constexpr const char* kColumns[] = {"ID", "Name", "Type", "Price"};
constexpr size_t kCellCount = 4;
}  // namespace

void ShopItemCsv::Load(std::string_view csv, std::string_view source) {
    rowList.clear();
    const std::vector<engine::CsvLine> lines = engine::CsvReader::Parse(csv);
    // The file line each table line starts on (the header is line 1), counted past quoted line ends.
    const std::vector<size_t> fileLines = engine::CsvReader::StartLines(lines);
    for (size_t i = 1; i < lines.size(); ++i) {
        const engine::CsvLine& cells = lines[i];
        const size_t lineNumber = fileLines[i];
        if (cells.size() < kCellCount) {
            engine::Log::Warning("{} line {}: cell {} ({}) is missing (the line has {} of {} cells); the row is "
                                 "kept with the missing cells empty",
                                 source, lineNumber, cells.size(), kColumns[cells.size()], cells.size(), kCellCount);
        }
        auto cell = [&](size_t index) { return index < cells.size() ? cells[index] : std::string(); };
        rowList.push_back(Row{cell(0), cell(1), cell(2), cell(3)});
    }
    isLoaded = true;
}

}  // namespace Pelto
