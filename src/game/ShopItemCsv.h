#pragma once
// The shop table "Config/config": after a header line, one skin per line with the cells ID, Name,
// Type and Price, kept as text; the shop interprets them. Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace Pelto {

class ShopItemCsv {
public:
    static constexpr const char* kAssetPath = "Config/config";

    struct Row {
        std::string ID;     // the skin number as decimal text
        std::string Name;   // not read by the game
        std::string Type;   // the name of a pay type: "Free", "Gold" or "Video"
        std::string Price;  // the gold price as a decimal number
    };

    // Replaces the rows by those of the table text, in file order; line 0 is the header. A line
    // with fewer than four cells is kept with the missing cells empty, and named in one log line.
    // `source` names the table in that line.
    void Load(std::string_view csv, std::string_view source = kAssetPath);
    // The rows themselves, in file order.
    const std::vector<Row>& GetRowList() const { return rowList; }
    bool IsLoaded() const { return isLoaded; }

private:
    std::vector<Row> rowList;
    bool isLoaded = false;
};

}  // namespace Pelto
