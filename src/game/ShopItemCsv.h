#pragma once
// The shop table "Config/config": after a header line, one skin per line with the cells ID, Name,
// Type and Price, kept as text. Read once per load of the game scene and shared by everything that
// needs it (the skin lists, the shop, the dump). Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Pelto {

class ShopItemCsv {
public:
    static constexpr const char* kAssetPath = "Config/config";

    // Skin numbers run from 1 to the largest whole number. The shop offers this many skins at most
    // (the first rows that can be offered): every per-skin list of the game holds no more.
    static constexpr size_t kMaxSkins = 100;

    struct Row {
        std::string ID;     // the skin number as decimal text
        std::string Name;   // not read by the game
        std::string Type;   // the name of a pay type: "Free", "Gold" or "Video"
        std::string Price;  // the gold price as a decimal number
    };
    // A row the game offers: its ID a skin number of its own, its Price a number from 0 up to the
    // largest gold amount.
    struct Skin {
        size_t row;   // position in GetRowList()
        int id;
        float price;
    };

    // Replaces the rows by those of the table text, in file order; line 0 is the header. A line
    // with fewer than four cells is kept with the missing cells empty, and named in one log line.
    // Every row that cannot be offered as a skin is named in one log line too (the first few;
    // then one line for the rest), and the rows after it are still offered. `source` names the
    // table in those lines.
    void Load(std::string_view csv, std::string_view source = kAssetPath);
    // The rows themselves, in file order.
    const std::vector<Row>& GetRowList() const { return rowList; }
    // The rows the game offers, in file order.
    const std::vector<Skin>& GetSkins() const { return skins; }
    // The skin numbered `id`, if the table offers it.
    const Skin* FindSkin(int id) const;
    bool IsLoaded() const { return isLoaded; }

    // ---- reading the cells
    // A skin number: plain decimal digits, from 1 to the largest int, no sign, no leading zero.
    static std::optional<int> ReadId(std::string_view id);
    // A finite decimal number within the range of whole-number gold amounts.
    static std::optional<float> ReadPrice(std::string_view price);

private:
    std::vector<Row> rowList;
    std::vector<Skin> skins;
    bool isLoaded = false;
};

}  // namespace Pelto
