#include "game/GoldFly.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/HUDPanel.h"
#include "ui/UICanvas.h"

namespace Pelto {

namespace {

// The HUD's coin counter and its two gold entries. Written against the HUD's own names so that a
// HUD without the counter yet (an early stand-in) still builds: the coin then only flies.
template <typename Hud>
engine::Transform* CounterOf(Hud& hud) {
    if constexpr (requires { hud.m_AddGoldText.Get(); }) {
        if (auto* text = hud.m_AddGoldText.Get()) return &text->transform();
    }
    return nullptr;
}

template <typename Hud>
void HandOver(Hud& hud, bool needAddGold, bool isPass) {
    if constexpr (requires { hud.AddGold(1, 1); hud.PassGameAddGold(1, isPass); }) {
        if (needAddGold) {
            hud.AddGold(1, 1);
        } else {
            hud.PassGameAddGold(1, isPass);
        }
    } else {
        engine::Log::Warning("gold coin: the HUD takes no gold yet; the coin's gold is lost");
    }
}

HUDPanel* Hud() {
    UICanvas* ui = UICanvas::Instance();
    if (!ui || !ui->m_hudPanel) return nullptr;
    return ui->m_hudPanel->GetComponent<HUDPanel>();
}

}  // namespace

void GoldFly::OnAddGold() {
    if (HUDPanel* hud = Hud()) HandOver(*hud, needAddGold, isPass);
}

void GoldFly::Start() {
    if (HUDPanel* hud = Hud()) _trans = engine::Ref<engine::Transform>(CounterOf(*hud));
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
        _isFlying = false;
        sceneObject().SetActive(false);
        OnAddGold();
    }
    transform().Translate((to - from) * (_speed * engine::Time::deltaTime()));
    if (engine::RectTransform* rect = _recSelf.Get()) {
        engine::Vec3 local = rect->localPosition();
        local.z = 0;
        rect->SetLocalPosition(local);
    }
}

}  // namespace Pelto
