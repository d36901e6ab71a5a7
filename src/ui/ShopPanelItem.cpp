/*
 * Shows one skin's pay type as a badge and settles a click on it. Init and UpdateInfo store the
 * type and price, then _SetPayType redraws from those fields, so they must be set before it runs.
 * OnClick_Buy lets ownership in the player record override the stored type; the free and gold
 * cases then write the record, save it and close the shop, while the video case hands the skin's
 * ID to CheckAds and changes nothing here.
 */
#include "ui/ShopPanelItem.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/PlayerData.h"
#include "rewards/CheckAds.h"
#include "ui/StartPanel.h"
#include "ui/UICanvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Pelto {
namespace {

void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (o) o->SetActive(active);
}

bool Active(const engine::Ref<engine::SceneObject>& o) { return o && o->activeSelf(); }

}  // namespace

void ShopPanelItem::Awake() {
    const engine::Ref<ShopPanelItem> self(this);
    // A missing button is skipped, so the template may leave out the row's own button or either
    // child's. The listener tests its Ref before calling into the row.
    auto bind = [&self](engine::Button* button) {
        if (!button) return;
        button->onClick.AddListener([self] {
            if (self) self->OnClick_Buy();
        });
    };
    bind(sceneObject().GetComponent<engine::Button>());
    for (const char* child : {"lock", "ImageIcon"}) {
        if (engine::SceneObject* o = sceneObject().Find(child)) bind(o->GetComponent<engine::Button>());
    }
}

void ShopPanelItem::Init(int id, engine::SpritePtr icon, EPayType payType, float price) {
    _payType = payType;
    _id = id;
    _price = price;
    SetIcon(std::move(icon));
    _SetPayType();
}

// The ID and the icon stay, so a row can change to owned without being set up again.
void ShopPanelItem::UpdateInfo(EPayType payType, float price) {
    _payType = payType;
    _price = price;
    _SetPayType();
}

void ShopPanelItem::SetIcon(engine::SpritePtr sp) {
    if (engine::Image* image = m_iconImage.Get()) image->SetSprite(std::move(sp));
}

void ShopPanelItem::SetLockState(bool locked) { SetActive(m_lockRoot, locked); }

void ShopPanelItem::SetGold(int gold) {
    if (engine::Text* t = m_goldText.Get()) t->SetText(fmt::format("{}", gold));
}

void ShopPanelItem::_HideTypes() {
    SetActive(m_typeVideo, false);
    SetActive(m_typeGold, false);
    SetActive(m_typeHave, false);
}

void ShopPanelItem::_SetPayType() {
    // All badges go off first, so a row that changes type never shows two.
    _HideTypes();
    switch (_payType) {
        case EPayType::Free:
            SetActive(m_typeHave, true);
            // Only Free touches the lock; the other types leave it as the template or SetLockState
            // put it.
            SetActive(m_lockRoot, false);
            break;
        case EPayType::Gold:
            SetActive(m_typeGold, true);
            // A fraction is shown as the next whole number: 99.5 reads 100.
            SetGold(static_cast<int>(std::ceil(_price)));
            break;
        case EPayType::Video:
            SetActive(m_typeVideo, true);
            break;
    }
}

// Reads the objects' own active flags, not _payType, so it reports what is really set up on the
// row. A badge object that is not assigned counts as not shown.
const char* ShopPanelItem::badge() const {
    if (Active(m_typeHave)) return "have";
    if (Active(m_typeGold)) return "gold";
    if (Active(m_typeVideo)) return "video";
    return "none";
}

void ShopPanelItem::OnClick_Buy() {
    PlayerData& record = PlayerData::Instance();
    const std::string id = fmt::format("{}", _id);
    // A skin the player owns is chosen for nothing, whatever the row still shows.
    if (record.ContainIndex(id)) UpdateInfo(EPayType::Free, 0);
    // The type is read after the ownership check above, so a gold row bought earlier lands in the
    // Free case and is not charged twice.
    switch (_payType) {
        case EPayType::Free:
            record.curUseBird = _id;
            record.AddUnlockBirdIndex(id);
            record.Save();
            UICanvas::Instance()->SwitchShopPanel(false);
            break;
        case EPayType::Gold: {
            // Never below 0: a price can cost gold, not give it.
            const int charge = std::max(0, static_cast<int>(std::trunc(_price)));
            UICanvas* ui = UICanvas::Instance();
            // An exact balance is enough: 100 gold pays a charge of 100 and leaves 0. When short,
            // the record is untouched and the shop stays open under the toast.
            if (record.totalGold < charge) {
                ui->ShowMsg(kNotEnoughGold);
                return;
            }
            // Skin, balance and unlock all change before the one Save, so the saved record holds
            // the payment and the skin together.
            record.curUseBird = _id;
            record.totalGold -= charge;
            record.AddUnlockBirdIndex(id);
            record.Save();
            // The title's gold text is not polled by StartPanel, so it has to be told about the
            // new balance.
            if (ui->m_startPanel) {
                if (auto* title = ui->m_startPanel->GetComponent<StartPanel>()) title->FreshTotalGoldTxt();
            }
            ui->SwitchShopPanel(false);
            break;
        }
        case EPayType::Video:
            if (CheckAds* ads = CheckAds::mInstance.Get()) ads->StartAds(3, _id);
            break;
    }
}

}  // namespace Pelto
