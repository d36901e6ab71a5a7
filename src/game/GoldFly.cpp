/*
 * Moves a coin toward the HUD's gold text and pays it on arrival. Start looks up the target and
 * sets the flying flag, which Update and Settle both test and clear, so a coin pays by one of
 * these routes only.
 */
#include "game/GoldFly.h"

#include "audio/AudioMgr.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/PlayerData.h"
#include "ui/HUDPanel.h"
#include "ui/UICanvas.h"

namespace Pelto {

namespace {

HUDPanel* Hud() {
    UICanvas* ui = UICanvas::Instance();
    if (!ui || !ui->m_hudPanel) return nullptr;
    return ui->m_hudPanel->GetComponent<HUDPanel>();
}

}  // namespace

void GoldFly::OnAddGold() {
    HUDPanel* hud = Hud();
    if (!hud) return;
    AudioMgr::Answer("Coin");
    if (needAddGold) {
        hud->AddGold(1, 1);
    } else {
        hud->PassGameAddGold(1, isPass);
    }
}

void GoldFly::Settle() {
    if (!_isFlying || !needAddGold) return;
    _isFlying = false;
    sceneObject().SetActive(false);
    // Goes straight into the run's gold, with no HUD, sound or floating text needed.
    PlayerData::Instance().curGold += 1;
}

void GoldFly::Start() {
    if (HUDPanel* hud = Hud(); hud && hud->m_AddGoldText) {
        _trans = engine::Ref<engine::Transform>(&hud->m_AddGoldText->transform());
    }
    _recSelf = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(&transform()));
    _isFlying = true;
}

void GoldFly::Update() {
    if (!_isFlying) return;
    engine::Transform* target = _trans.Get();
    if (!target) return;  // nowhere to fly: the coin waits where it is
    const engine::Vec3 to = target->position();
    const engine::Vec3 from = transform().position();
    if ((to.xy() - from.xy()).Length() < kArriveDistance) {
        // Cleared before the payout, so a later Settle finds nothing left to pay.
        _isFlying = false;
        sceneObject().SetActive(false);
        OnAddGold();
    }
    // The step shrinks with the distance: at speed 4 and a 0.02 s frame it covers 8% of what
    // remains.
    transform().Translate((to - from) * (_speed * engine::Time::deltaTime()));
    if (engine::RectTransform* rect = _recSelf.Get()) {
        engine::Vec3 local = rect->localPosition();
        local.z = 0;
        rect->SetLocalPosition(local);
    }
}

}  // namespace Pelto
