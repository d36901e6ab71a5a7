// Fuzzes the table reader: any text cuts into lines of at most the cell limit, and the start line of
// every record lies within the text's physical lines, in order.
#include "engine/platform/CsvReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = engine::CsvReader::Parse(text);
    const auto starts = engine::CsvReader::StartLines(lines);
    if (starts.size() != lines.size()) std::abort();
    std::size_t physical = 1;
    for (char c : text) physical += c == '\n' || c == '\r';
    std::size_t previous = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > engine::CsvReader::kMaxCellsPerLine) std::abort();
        if (starts[i] <= previous || starts[i] > physical) std::abort();
        previous = starts[i];
    }
    return 0;
}
