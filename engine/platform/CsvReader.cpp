/*
 * Splits CSV text into lines of cells with a state machine that looks at one character and at most
 * one ahead, and maps the parsed lines back to source line numbers. Parse stores a line break
 * inside quotes as "\r\n" whichever form the source used. StartLines relies on that, counting
 * those pairs to learn how many source lines a record spans.
 */
#include "engine/platform/CsvReader.h"

namespace engine {

std::vector<CsvLine> CsvReader::Parse(std::string_view text) {
    enum class State { LineStart, CellStart, Unquoted, Quoted, AfterQuote };

    std::vector<CsvLine> lines;
    CsvLine line;
    std::string cell;
    State state = State::LineStart;

    const auto endCell = [&] {
        // Cells beyond the limit are dropped while parsing goes on; the clear below empties the
        // buffer in both cases.
        if (line.size() < kMaxCellsPerLine) line.push_back(std::move(cell));
        cell.clear();
    };
    const auto endLine = [&] {
        lines.push_back(std::move(line));
        line.clear();
        state = State::LineStart;
    };

    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        const bool lineEnd = c == '\n' || c == '\r';
        // "\r\n" is consumed as one break, so it does not produce an extra blank line; a lone '\r'
        // or '\n' also ends a line.
        const size_t lineEndSize = (c == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        switch (state) {
            case State::LineStart:
                if (lineEnd) {
                    // A blank line yields a CsvLine without cells, which keeps later lines at
                    // their right numbers in StartLines.
                    endLine();
                    i += lineEndSize;
                    break;
                }
                [[fallthrough]];
            case State::CellStart:
                if (c == '"') {
                    state = State::Quoted;
                    ++i;
                } else if (c == ',') {
                    endCell();
                    state = State::CellStart;
                    ++i;
                } else if (lineEnd) {
                    // A break right after a comma still closes an empty cell, so "a," has two
                    // cells.
                    endCell();
                    endLine();
                    i += lineEndSize;
                } else {
                    cell += c;
                    state = State::Unquoted;
                    ++i;
                }
                break;
            case State::Unquoted:
                if (c == ',') {
                    endCell();
                    state = State::CellStart;
                    ++i;
                } else if (lineEnd) {
                    endCell();
                    endLine();
                    i += lineEndSize;
                } else {
                    // A quote inside an unquoted cell is ordinary text: 5"x keeps its quote.
                    cell += c;
                    ++i;
                }
                break;
            case State::Quoted:
                if (c == '"') {
                    // A doubled quote stands for one quote character: "a""b" becomes a"b.
                    if (i + 1 < n && text[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                    } else {
                        state = State::AfterQuote;
                        ++i;
                    }
                } else if (lineEnd) {
                    cell += "\r\n";
                    i += lineEndSize;
                } else {
                    cell += c;
                    ++i;
                }
                break;
            case State::AfterQuote:
                if (c == ',') {
                    endCell();
                    state = State::CellStart;
                    ++i;
                } else if (lineEnd) {
                    endCell();
                    endLine();
                    i += lineEndSize;
                } else {
                    // Text after a closing quote reopens the quoted state, so a following comma is
                    // text again: "a"b,c" is the single cell ab,c.
                    cell += c;
                    state = State::Quoted;
                    ++i;
                }
                break;
        }
    }
    // Stores a last line that has no line break, even inside an open quote. Text that ends with a
    // break adds no further line.
    if (state != State::LineStart) {
        endCell();
        endLine();
    }
    return lines;
}

// Numbers start at 1. If the first record holds one quoted break, it starts at 1 and the second at
// 3.
std::vector<size_t> CsvReader::StartLines(const std::vector<CsvLine>& lines) {
    std::vector<size_t> starts;
    starts.reserve(lines.size());
    size_t line = 1;
    for (const CsvLine& cells : lines) {
        starts.push_back(line);
        line += 1;
        for (const std::string& cell : cells) {
            for (size_t at = cell.find("\r\n"); at != std::string::npos; at = cell.find("\r\n", at + 2)) ++line;
        }
    }
    return starts;
}

}  // namespace engine
