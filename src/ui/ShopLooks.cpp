/*
 * Keeps the shop's and the title's texts in step with the player record by polling it each frame
 * and touching the widgets only when a value differs from the one last shown. Nothing has to
 * notify these components after a purchase; writing the record is enough. The remembered values
 * therefore decide when a redraw happens, and each component needs a way to force or suppress its
 * first one.
 */
#include "ui/ShopLooks.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"
#include "game/ShopItemCsv.h"
#include "ui/ShopPanelItem.h"

#include <fmt/format.h>

#include <cmath>

namespace Pelto {
namespace {

constexpr engine::Color kShort{255, 110, 130, 255};

}  // namespace

// The ID is looked up first, and the skin found gives the index into the row list. A table that is
// not loaded also yields "".
std::string SkinName(int id) {
    const ShopItemCsv* table = GameMgr::Instance()->shopItemCsv.get();
    const ShopItemCsv::Skin* skin = table ? table->FindSkin(id) : nullptr;
    return skin ? table->GetRowList()[skin->row].Name : std::string{};
}

bool ShopRowLooks::inUse() const {
    const auto* item = sceneObject().GetComponent<ShopPanelItem>();
    return item && PlayerData::Instance().curUseBird == item->GetId();
}

bool ShopRowLooks::affordable() const {
    const auto* item = sceneObject().GetComponent<ShopPanelItem>();
    // Only a gold price can be out of reach, so free and video rows pass. The price is rounded
    // down to agree with the whole gold OnClick_Buy charges: 99.5 is affordable with 99.
    return !item || item->payType() != EPayType::Gold ||
           static_cast<float>(PlayerData::Instance().totalGold) >= std::floor(item->price());
}

void ShopRowLooks::Update() {
    const auto* item = sceneObject().GetComponent<ShopPanelItem>();
    if (!item) return;
    // _shown is tested as well because _id starts at 0, and a first row with ID 0 would otherwise
    // never get its name.
    if (!_shown || item->GetId() != _id) {
        _id = item->GetId();
        if (engine::Text* t = m_nameText.Get()) t->SetText(SkinName(_id));
    }
    const bool inUse = this->inUse();
    const bool affordable = this->affordable();
    if (_shown && inUse == _inUse && affordable == _affordable) return;
    _shown = true;
    _inUse = inUse;
    _affordable = affordable;
    if (engine::SceneObject* mark = m_inUse.Get()) mark->SetActive(inUse);
    if (engine::Text* price = m_priceText.Get()) price->SetColor(affordable ? engine::Color::White() : kShort);
}

void ShopBalance::Update() {
    const int gold = PlayerData::Instance().totalGold;
    if (gold == _shown) return;
    _shown = gold;
    if (engine::Text* t = m_goldText.Get()) t->SetText(fmt::format("{}", gold));
}

// Takes the present skin and unlock count as the baseline, so what was owned before the title
// appeared is not announced.
void ShopAnswer::Start() {
    const PlayerData& record = PlayerData::Instance();
    _skin = record.curUseBird;
    _unlocked = record.unlockBirdIndex().size();
    if (engine::Text* t = m_text.Get()) t->sceneObject().SetActive(false);
}

void ShopAnswer::Update() {
    const PlayerData& record = PlayerData::Instance();
    engine::Text* t = m_text.Get();
    if (record.curUseBird != _skin || record.unlockBirdIndex().size() != _unlocked) {
        // A grown count tells a purchase from a choice: 3 to 4 unlocked says "is yours!", still 3
        // with another skin says "flies with you". Compare before _unlocked is overwritten below.
        const bool bought = record.unlockBirdIndex().size() > _unlocked;
        _skin = record.curUseBird;
        _unlocked = record.unlockBirdIndex().size();
        // The name comes from the skin in use, so a purchase is named correctly only if it also
        // selects the skin, as OnClick_Buy does.
        std::string name = SkinName(_skin);
        if (name.empty()) name = fmt::format("Bird {}", _skin);
        _said = bought ? fmt::format("{} is yours!", name) : fmt::format("{} flies with you", name);
        _left = m_seconds;
        if (t) {
            t->SetText(_said);
            t->sceneObject().SetActive(true);
        }
        return;
    }
    if (_left <= 0) return;
    // Unscaled time, so the line still runs out while the game clock is stopped.
    _left -= engine::Time::unscaledDeltaTime();
    if (_left <= 0) {
        _said.clear();
        if (t) t->sceneObject().SetActive(false);
    }
}

}  // namespace Pelto
