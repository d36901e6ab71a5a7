#include "ui/HUDPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/GameMgr.h"

namespace Pelto {
namespace {

engine::Button* ButtonOf(const engine::Ref<engine::SceneObject>& o) {
    return o ? o->GetComponent<engine::Button>() : nullptr;
}

// A key presses its button only as a finger could: shown and interactable.
void PressKey(const engine::Ref<engine::SceneObject>& o) {
    if (engine::Button* b = ButtonOf(o); b && b->IsInteractable()) b->Press();
}

}  // namespace

void HUDPanel::Start() {
    if (engine::Button* b = ButtonOf(m_callButton)) b->onClick.AddListener([this] { OnClick_Call(); });
    if (engine::Button* b = ButtonOf(m_uncallButton)) b->onClick.AddListener([this] { OnClick_Uncall(); });
    if (engine::Button* b = ButtonOf(m_castButton)) b->onClick.AddListener([this] { OnClick_Cast(); });
    if (m_gameSlider) m_gameSlider->SetValue(0);
    if (m_castButton) {
        _buttonCastImg = m_castButton->GetComponent<engine::Image>();
        _buttonCastBtn = m_castButton->GetComponent<engine::Button>();
    }
    ResetSkillPoint();
}

void HUDPanel::SetProgress(float x) {
    _progress = x;
    if (m_gameSlider) m_gameSlider->SetValue(x);
}

void HUDPanel::OnClick_Call() { GameMgr::Instance()->HandleCallBird(); }

void HUDPanel::OnClick_Uncall() { GameMgr::Instance()->HandleUncallBird(); }

void HUDPanel::OnClick_Cast() {
    ResetSkillPoint();
    GameMgr::Instance()->HandleCastSkill();
}

void HUDPanel::AddSkillPoint() {
    _skillFill = engine::Clamp01(_skillFill + 0.1f);
    _skillUsable = _skillFill >= 1.0f;
    _ShowSkill();
}

void HUDPanel::ResetSkillPoint() {
    _skillFill = 0;
    _skillUsable = false;
    _ShowSkill();
}

void HUDPanel::_ShowSkill() {
    if (engine::Image* img = _buttonCastImg.Get()) img->SetFillAmount(_skillFill);
    if (engine::Button* btn = _buttonCastBtn.Get()) btn->SetInteractable(_skillUsable);
}

void HUDPanel::Update() {
    for (const engine::KeyEvent& key : engine::Input::keys()) {
        if (!key.down) continue;
        if (key.key == "Space") {
            PressKey(m_callButton);
        } else if (key.key == "Down") {
            PressKey(m_uncallButton);
        } else if (key.key == "S") {
            PressKey(m_castButton);
        }
    }
}

}  // namespace Pelto
