#include "ui/ShopPanel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"
#include "game/ShopItemCsv.h"
#include "ui/ShopPanelItem.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace Pelto {

EPayType ShopPanel::PayTypeOf(std::string_view type) {
    if (type == "Free" || type == "0") return EPayType::Free;
    if (type == "Gold" || type == "1") return EPayType::Gold;
    if (type == "Video" || type == "2") return EPayType::Video;
    return EPayType::Free;
}

std::optional<int> ShopPanel::ReadId(std::string_view id) {
    if (id.empty() || id.front() < '1' || id.front() > '9') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    if (error != std::errc() || end != id.data() + id.size()) return std::nullopt;
    return value;
}

std::optional<float> ShopPanel::ReadPrice(std::string_view price) {
    if (price.empty()) return std::nullopt;
    for (char c : price) {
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

void ShopPanel::Start() {
    if (engine::Button* back = m_backButton.Get()) {
        back->onClick.AddListener([self = engine::Ref<ShopPanel>(this)] {
            if (self) self->OnClick_Back();
        });
    }
    _isStarted = InitItems();
}

void ShopPanel::OnEnable() {
    if (!_isStarted || !m_contentRoot) return;
    const PlayerData& record = PlayerData::Instance();
    for (const auto& child : m_contentRoot->children()) {
        auto* item = child->GetComponent<ShopPanelItem>();
        if (item && record.ContainIndex(fmt::format("{}", item->GetId()))) item->UpdateInfo(EPayType::Free, 0);
    }
}

bool ShopPanel::InitItems() {
    const ShopItemCsv* table = GameMgr::Instance()->shopItemCsv.get();
    if (!table || !m_contentRoot) return true;
    const PlayerData& record = PlayerData::Instance();
    const auto& rows = table->GetRowList();
    for (size_t i = 0; i < rows.size(); ++i) {
        const ShopItemCsv::Row& row = rows[i];
        const std::optional<int> id = ReadId(row.ID);
        const std::optional<float> price = ReadPrice(row.Price);
        if (!id || !price) {
            engine::Log::Error("{}: shop row {} (ID \"{}\", Price \"{}\") needs a skin number as ID and a number as "
                               "Price; the shop lists the rows before it only",
                               ShopItemCsv::kAssetPath, i + 1, row.ID, row.Price);
            return false;
        }
        engine::SceneObject* copy = engine::World::Get().Spawn(m_shopItemTemplate, m_contentRoot.Get());
        if (!copy) return false;
        copy->SetName(row.ID);
        engine::SpritePtr icon = engine::Sprites::Load("Sprite/birds/mid" + row.ID);
        EPayType payType = PayTypeOf(row.Type);
        if (payType == EPayType::Gold && *price == 0) payType = EPayType::Free;
        if (record.ContainIndex(row.ID)) payType = EPayType::Free;
        if (auto* item = copy->GetComponent<ShopPanelItem>()) item->Init(*id, std::move(icon), payType, *price);
    }
    return true;
}

void ShopPanel::OnClick_Back() { sceneObject().SetActive(false); }

}  // namespace Pelto
