/*
 * Links the run's controls and texts to the game manager and the progress record. Clicks and keys
 * end in the same button listeners, which forward to the game manager, while Update polls the
 * record and rewrites the score and gold texts only when a value differs from the one last shown.
 * Finish coins add up in a counter until the last one schedules a delayed payout, which leaves as
 * a floating gold text. Start must find the cast button's image and button before the skill charge
 * can be displayed.
 */
#include "ui/HUDPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameMgr.h"
#include "game/GoldEffectTextObj.h"
#include "game/PlayerData.h"
#include "ui/PausePanel.h"

#include <fmt/format.h>

#include <climits>

namespace Pelto {
namespace {

engine::Button* ButtonOf(const engine::Ref<engine::SceneObject>& o) {
    return o ? o->GetComponent<engine::Button>() : nullptr;
}

// A key presses its button only as a finger could: shown and interactable.
void PressKey(const engine::Ref<engine::SceneObject>& o) {
    if (engine::Button* b = ButtonOf(o); b && b->IsInteractable()) b->Press();
}

void Show(const engine::Ref<engine::Text>& text, int value) {
    if (engine::Text* t = text.Get()) t->SetText(fmt::format("{}", value));
}

}  // namespace

// The string must stay the same as the one PassGameAddGold hands to Invoke, since the delayed call
// is found by name.
HUDPanel::HUDPanel() { DefineCall("_OnPass", [this] { _OnPass(); }); }

void HUDPanel::Start() {
    // The listeners hold a reference that is checked at each click, not a bare this, so a click
    // that comes after the panel is gone does nothing.
    const engine::Ref<HUDPanel> self(this);
    // The three controls of timing act when the finger lands (or the mouse goes down), not when it
    // lifts: the press is the player's moment.
    for (const engine::Ref<engine::SceneObject>* control : {&m_callButton, &m_uncallButton, &m_castButton}) {
        if (engine::Button* b = ButtonOf(*control)) b->SetActsOnPress(true);
    }
    if (engine::Button* b = ButtonOf(m_callButton)) b->onClick.AddListener([self] {
            if (self) self->OnClick_Call();
        });
    if (engine::Button* b = ButtonOf(m_uncallButton)) b->onClick.AddListener([self] {
            if (self) self->OnClick_Uncall();
        });
    if (engine::Button* b = ButtonOf(m_castButton)) b->onClick.AddListener([self] {
            if (self) self->OnClick_Cast();
        });
    const PlayerData& record = PlayerData::Instance();
    SetScore(0);
    SetLevel(record.curLevel);
    SetGold(record.curGold);
    if (engine::Slider* slider = m_gameSlider.Get()) slider->SetValue(0);
    // Looked up before ResetSkillPoint below, because _ShowSkill reaches the button only through
    // these two references and skips them while they are empty.
    if (m_castButton) {
        _buttonCastImg = m_castButton->GetComponent<engine::Image>();
        _buttonCastBtn = m_castButton->GetComponent<engine::Button>();
    }
    ResetSkillPoint();
}

void HUDPanel::Update() {
    const PlayerData& record = PlayerData::Instance();
    // Score and gold are compared before the pause check, so they stay current while paused; the
    // level texts are not polled and change only through SetLevel.
    if (record.curScores != _shownScore) SetScore(record.curScores);
    if (record.curGold != _shownGold) SetGold(record.curGold);
    // While paused the panel over the HUD takes every press, keys too.
    if (PausePanel::IsPaused()) return;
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

void HUDPanel::SetScore(int score) {
    _shownScore = score;
    Show(m_scoreText, score);
}

void HUDPanel::SetLevel(int curLevel) {
    Show(m_prevLevelText, curLevel);
    // At INT_MAX the next level repeats the current one, as adding 1 would overflow.
    Show(m_nextLevelText, curLevel < INT_MAX ? curLevel + 1 : curLevel);
}

void HUDPanel::SetGold(int gold) {
    _shownGold = gold;
    Show(m_goldText, gold);
}

void HUDPanel::SetProgress(float x) {
    _progress = x;
    if (engine::Slider* slider = m_gameSlider.Get()) slider->SetValue(x);
}

void HUDPanel::SwitchCastButton(bool show) {
    if (m_castButton) m_castButton->SetActive(show);
}

void HUDPanel::OnClick_Call() { GameMgr::Instance()->HandleCallBird(); }

void HUDPanel::OnClick_Uncall() { GameMgr::Instance()->HandleUncallBird(); }

void HUDPanel::OnClick_Cast() {
    // Emptied before the request, so a point added while the cast is handled counts toward the
    // next charge instead of being wiped.
    ResetSkillPoint();
    GameMgr::Instance()->HandleCastSkill();
}

void HUDPanel::AddSkillPoint() {
    _skillFill = engine::Clamp01(_skillFill + 0.1f);
    // Ten points from empty reach a full charge: the float sum of ten 0.1f steps does not fall
    // short of 1, and the clamp takes off any excess. Further points leave it full.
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

void HUDPanel::AddGold(int num, int mTimes) { _SpawnGoldText(num, mTimes, false); }

void HUDPanel::_SpawnGoldText(int num, int mTimes, bool finishPayout) {
    engine::SceneObject* copy = engine::World::Get().Spawn(m_addGoldEffectTemplate, m_addGoldEffectParent.Get());
    if (!copy) {
        // No text to carry it: the finish payout is banked at once rather than lost.
        if (finishPayout) GameMgr::Instance()->BankFinishPayout(num * mTimes);
        return;
    }
    if (auto* effect = copy->GetComponent<GoldEffectTextObj>()) {
        // Set before OnEffect starts the text, so that the effect already knows it carries the
        // finish payout.
        effect->finishPayout = finishPayout;
        effect->OnEffect(num, true, mTimes);
    }
}

void HUDPanel::PassGameAddGold(int num, bool isPass) {
    if (engine::Text* counter = m_AddGoldText.Get(); counter && !counter->sceneObject().activeSelf()) {
        counter->sceneObject().SetActive(true);
    }
    if (engine::Text* mark = m_Xtxt.Get()) mark->sceneObject().SetActive(GameMgr::Instance()->isDouble);
    _goldNum += num;
    Show(m_AddGoldText, _goldNum);
    if (isPass) Invoke("_OnPass", 1.0f);
}

// Integer form of rounding up: 5 coins give 14 / 5 = 2, 7 coins give 18 / 5 = 3 (from 2.8), and 0
// gives 0.
int HUDPanel::PassPayout(int coins) { return (coins * 2 + 4) / 5; }

void HUDPanel::_OnPass() {
    if (engine::Text* counter = m_AddGoldText.Get()) counter->sceneObject().SetActive(false);
    // The doubling is read now, not when the last coin landed, so one granted during the
    // one-second wait still counts. It multiplies the rounded payout: 7 coins pay 3 × 2 = 6.
    _SpawnGoldText(PassPayout(_goldNum), GameMgr::Instance()->isDouble ? 2 : 1, true);
}

}  // namespace Pelto
