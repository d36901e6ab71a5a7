/*
 * Fixes the CSV dialect by comparing what CsvReader::Parse returns for short texts with the exact
 * lines and cells expected. A line is a vector of cells, so a blank line (no cells) and a line
 * with one empty cell are different results. Further tests cover the limit on cells per line and
 * StartLines, which works on Parse's output and relies on the line ends Parse keeps inside cells.
 */
#include "engine/platform/CsvReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::CsvLine;
using engine::CsvReader;

namespace {

using Lines = std::vector<CsvLine>;

struct Case {
    const char* what;
    std::string text;
    Lines want;
};

TEST(CsvReader, ParsesTheDialect) {
    // A quote opens a quoted cell only as the cell's first character; later it is plain text.
    // Inside quotes LF, CR and CRLF all become "\r\n". Text after a closing quote continues the
    // quoted cell, so "ab"c,d is the single cell abc,d until another quote closes it. A final line
    // end closes its line without starting a new one: "a\n" is one line, "a\n\n" two.
    const std::vector<Case> cases = {
        // Line ends.
        {"empty text", "", {}},
        {"one cell", "a", {{"a"}}},
        {"LF at the end", "a\n", {{"a"}}},
        {"CR at the end", "a\r", {{"a"}}},
        {"CRLF at the end", "a\r\n", {{"a"}}},
        {"LF between", "a\nb", {{"a"}, {"b"}}},
        {"CR between", "a\rb", {{"a"}, {"b"}}},
        {"CRLF between", "a\r\nb", {{"a"}, {"b"}}},
        {"LF then CR is two ends", "a\n\rb", {{"a"}, {}, {"b"}}},
        {"CR then CRLF is two ends", "a\r\r\nb", {{"a"}, {}, {"b"}}},
        {"lone LF", "\n", {{}}},
        {"two LFs", "\n\n", {{}, {}}},
        {"two CRLFs", "\r\n\r\n", {{}, {}}},
        {"table", "id,color,price,owned\n1,Blue,Free,0\n",
         {{"id", "color", "price", "owned"}, {"1", "Blue", "Free", "0"}}},
        // Commas, nothing trimmed.
        {"three cells", "a,b,c", {{"a", "b", "c"}}},
        {"spaces and tabs kept", " a , b\t,\t", {{" a ", " b\t", "\t"}}},
        {"UTF-8 passes through", "名字,鸟\n", {{"名字", "鸟"}}},
        // Quoted cells.
        {"comma inside quotes", "\"a,b\",c", {{"a,b", "c"}}},
        {"doubled quotes", "\"B, \"\"x\"\"\"", {{"B, \"x\""}}},
        {"quoted after comma", "a,\"b\"", {{"a", "b"}}},
        {"empty quoted cell", "\"\"", {{""}}},
        {"only a quote inside", "\"\"\"\"", {{"\""}}},
        {"LF inside quotes", "\"two\nlines\",x", {{"two\r\nlines", "x"}}},
        {"CR inside quotes", "\"cr\rline\"", {{"cr\r\nline"}}},
        {"CRLF inside quotes", "\"crlf\r\nline\"\n", {{"crlf\r\nline"}}},
        {"blank line inside quotes", "\"a\n\nb\"", {{"a\r\n\r\nb"}}},
        {"only a line end inside", "\"\n\"", {{"\r\n"}}},
        {"quote at line start after a spanning cell", "\"a\nb\"\n\"c\"", {{"a\r\nb"}, {"c"}}},
        // After the closing quote.
        {"line end after closing quote", "\"a\"\n b", {{"a"}, {" b"}}},
        {"text after closing quote stays quoted", "\"ab\"c,d", {{"abc,d"}}},
        {"quoted again until next quote", "\"ab\"c,d\",e", {{"abc,d", "e"}}},
        {"doubled quote in resumed part", "\"ab\"c,d\"\",e", {{"abc,d\",e"}}},
        {"space after closing quote", "\"a\" ,b", {{"a ,b"}}},
        {"closing twice then line end", "\"a\"b\"\nc", {{"ab"}, {"c"}}},
        // Quotes inside unquoted cells.
        {"quote inside a cell", "a\"b,c", {{"a\"b", "c"}}},
        {"quote after a space", " \"a,b\"", {{" \"a", "b\""}}},
        {"doubled quotes unquoted", "a\"\"", {{"a\"\""}}},
        {"quote before a line end", "a\"\nb", {{"a\""}, {"b"}}},
        // Empty cells and lines.
        {"trailing comma", "a,\n", {{"a", ""}}},
        {"trailing comma at the end", "a,", {{"a", ""}}},
        {"one comma", ",", {{"", ""}}},
        {"one comma and LF", ",\n", {{"", ""}}},
        {"two commas", ",,", {{"", "", ""}}},
        {"empty quoted then comma", "\"\",\n", {{"", ""}}},
        {"empty line between", "a\n\nb", {{"a"}, {}, {"b"}}},
        // Empty lines at the end remain.
        {"two ends at the end", "a\n\n", {{"a"}, {}}},
        {"three ends at the end", "a\n\n\n", {{"a"}, {}, {}}},
        {"two CRLFs at the end", "a\r\n\r\n", {{"a"}, {}}},
        // End of text inside a quoted cell.
        {"unterminated quote", "\"abc", {{"abc"}}},
        {"unterminated with LF", "\"abc\n", {{"abc\r\n"}}},
        {"unterminated with CRLF", "\"abc\r\n", {{"abc\r\n"}}},
        {"unterminated spanning", "x,\"ab\ncd\r\n", {{"x", "ab\r\ncd\r\n"}}},
        {"lone quote", "\"", {{""}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CsvReader::Parse(c.text), c.want) << c.what;
    }
}

TEST(CsvReader, KeepsAtMostAThousandCellsPerLine) {
    struct LimitCase {
        size_t cells;
        std::string lastCell;
    };
    // The quoted cell sits at position 1001, past the limit. It must still be read as quoted while
    // being dropped, or its line end and comma would break up the text and "next,line" would not
    // be the second line.
    const std::vector<LimitCase> cases = {
        {999, "c"}, {1000, "c"}, {1001, "c"}, {1005, "c"}, {1001, "\"x\ny,z\""}, {1000, ""}, {1001, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cells << " cells ending in [" << c.lastCell << "]");
        std::string text;
        // The cells before the last hold their own index: 1000 cells are 0 to 998 followed by
        // lastCell.
        for (size_t i = 0; i + 1 < c.cells; ++i) text += std::to_string(i) + ",";
        text += c.lastCell + "\nnext,line";

        const Lines lines = CsvReader::Parse(text);
        ASSERT_EQ(lines.size(), 2u);
        const size_t kept = std::min(c.cells, CsvReader::kMaxCellsPerLine);
        ASSERT_EQ(lines[0].size(), kept);
        for (size_t i = 0; i + 1 < kept; ++i) ASSERT_EQ(lines[0][i], std::to_string(i));
        // If nothing was dropped the last cell is lastCell, otherwise the last one kept: of 1001
        // cells 1000 stay, ending in "999". The quoted case is compared only the second way, since
        // its raw text still has the quotes.
        EXPECT_EQ(lines[0].back(), c.cells == kept ? c.lastCell : std::to_string(kept - 1));
        EXPECT_EQ(lines[1], (CsvLine{"next", "line"}));
    }
}

TEST(CsvReaderTest, StartLinesCountTheLineEndsKeptInsideQuotedCells) {
    const std::string text = "ID,Note\n1,\"two\nlines\"\n\n2,\"a\nb\nc\"\n3,x";
    const Lines lines = CsvReader::Parse(text);
    EXPECT_EQ(CsvReader::StartLines(lines), (std::vector<size_t>{1, 2, 4, 5, 8}));
}

}  // namespace
