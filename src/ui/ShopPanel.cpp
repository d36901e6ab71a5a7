/*
 * Builds the shop's rows once from the skin table and keeps them for later showings. Start spawns
 * a copy of the template per offered skin and sets it up; each later enabling goes through the
 * rows and turns those the player owns by now into free ones.
 */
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

#include <string>

namespace Pelto {

// Takes the word or its number, in this exact spelling. Anything else becomes Free, which
// InitItems tells apart to log it.
EPayType ShopPanel::PayTypeOf(std::string_view type) {
    if (type == "Free" || type == "0") return EPayType::Free;
    if (type == "Gold" || type == "1") return EPayType::Gold;
    if (type == "Video" || type == "2") return EPayType::Video;
    return EPayType::Free;
}

std::optional<int> ShopPanel::ReadId(std::string_view id) { return ShopItemCsv::ReadId(id); }

std::optional<float> ShopPanel::ReadPrice(std::string_view price) { return ShopItemCsv::ReadPrice(price); }

void ShopPanel::Start() {
    if (engine::Button* back = m_backButton.Get()) {
        back->onClick.AddListener([self = engine::Ref<ShopPanel>(this)] {
            if (self) self->OnClick_Back();
        });
    }
    _isStarted = InitItems();
}

void ShopPanel::OnEnable() {
    // The first enabling comes before Start, when there are no rows to refresh; InitItems then
    // reads the record itself.
    if (!_isStarted || !m_contentRoot) return;
    const PlayerData& record = PlayerData::Instance();
    for (const auto& child : m_contentRoot->children()) {
        auto* item = child->GetComponent<ShopPanelItem>();
        // The record is asked by text, so the number is formatted first.
        if (item && record.ContainIndex(fmt::format("{}", item->GetId()))) item->UpdateInfo(EPayType::Free, 0);
    }
}

bool ShopPanel::InitItems() {
    const ShopItemCsv* table = GameMgr::Instance()->shopItemCsv.get();
    // No table or no root still counts as started, with an empty shop.
    if (!table || !m_contentRoot) return true;
    const PlayerData& record = PlayerData::Instance();
    // The table has named every row it does not offer when it was read.
    for (const ShopItemCsv::Skin& skin : table->GetSkins()) {
        const ShopItemCsv::Row& row = table->GetRowList()[skin.row];
        engine::SceneObject* copy = engine::World::Get().Spawn(m_shopItemTemplate, m_contentRoot.Get());
        if (!copy) return false;
        copy->SetName(row.ID);
        // ID "3" loads "Sprite/birds/mid3".
        engine::SpritePtr icon = engine::Sprites::Load("Sprite/birds/mid" + row.ID);
        EPayType payType = PayTypeOf(row.Type);
        // Free with neither of its two spellings means that PayTypeOf fell back. The logged text
        // is cut to 40 characters.
        if (payType == EPayType::Free && row.Type != "Free" && row.Type != "0") {
            engine::Log::Warning("{}: skin {} has the Type \"{}\", none of Free, Gold and Video; it is offered free",
                                 ShopItemCsv::kAssetPath, row.ID, row.Type.substr(0, 40));
        }
        if (payType == EPayType::Gold && skin.price == 0) payType = EPayType::Free;
        // Comes last, so owning a skin wins over its table type: an owned Gold skin at 50 is set
        // up as Free, with 50 still passed as its price.
        if (record.ContainIndex(row.ID)) payType = EPayType::Free;
        if (auto* item = copy->GetComponent<ShopPanelItem>()) item->Init(skin.id, std::move(icon), payType, skin.price);
    }
    return true;
}

void ShopPanel::OnClick_Back() { sceneObject().SetActive(false); }

}  // namespace Pelto
