#pragma once
// The game's table files: comma separated cells, one line per record, double-quoted cells for
// commas, quotes and line ends inside a cell. Nothing is trimmed and nothing is dropped except the
// cells past the limit of a line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using CsvLine = std::vector<std::string>;

class CsvReader {
public:
    // Cells kept per line; the later cells of a longer line are dropped.
    static constexpr size_t kMaxCellsPerLine = 1000;

    // The lines of the text, each a list of cells. An empty physical line gives a line with no
    // cells; a line end inside a quoted cell is kept as "\r\n".
    static std::vector<CsvLine> Parse(std::string_view text);
    // The physical line of the text (from 1) that each parsed line starts on: a line end kept
    // inside a quoted cell moves every later line down one.
    static std::vector<size_t> StartLines(const std::vector<CsvLine>& lines);
};

}  // namespace engine
