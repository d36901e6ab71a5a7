/*
 * Turns game states into visible panels by switching scene objects on and off. Awake subscribes to
 * the state event, whose handler first clears panels of the old state and then shows those of the
 * new one; for Over the result panel comes later, through a delayed call by name. Panels not set
 * in the scene are skipped. Message box, toast, pause and skill point requests go to the component
 * found on the panel's object.
 */
#include "ui/UICanvas.h"

#include "audio/AudioMgr.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/PlayerData.h"
#include "ui/HUDPanel.h"
#include "ui/MsgBox.h"
#include "ui/PausePanel.h"
#include "ui/ShowMsg.h"

#include <limits>

namespace Pelto {
namespace {

void Show(const engine::Ref<engine::SceneObject>& panel, bool show) {
    if (panel) panel->SetActive(show);
}

void ShowChild(const engine::Ref<engine::SceneObject>& panel, const char* child, bool show) {
    if (!panel) return;
    if (engine::SceneObject* c = panel->Find(child)) c->SetActive(show);
}

}  // namespace

UICanvas::UICanvas() {
    // Invoke finds the call by this text, so it must match the name used in _OnStateChangedEvent.
    DefineCall("DelayShowOverPanel", [this] { DelayShowOverPanel(); });
}

void UICanvas::Awake() {
    GameMgr::Instance()->StateChangedEvent.Add(
        [self = engine::Ref<UICanvas>(this)](GameMgr::EState n, GameMgr::EState o) {
            // The reference is tested because the subscription is not removed here and may outlive
            // the canvas.
            if (UICanvas* c = self.Get()) c->_OnStateChangedEvent(n, o);
        });
}

void UICanvas::Start() {
    _HidePanels();
    // Comes after the hiding, because _HidePanels also hides the title.
    SwitchStartPanel(true);
}

void UICanvas::SwitchStartPanel(bool show) { Show(m_startPanel, show); }
void UICanvas::SwitchHUDPanel(bool show) { Show(m_hudPanel, show); }
void UICanvas::SwitchNewPlayerPanel(bool show) { Show(m_newPlayerPanel, show); }
void UICanvas::SwitchShopPanel(bool show) { Show(m_shopPanel, show); }
void UICanvas::SwitchOverPanel(bool show) { Show(m_overPanel, show); }
void UICanvas::SwitchDoublePanel(bool show) { Show(m_doublePanel, show); }

void UICanvas::DelayShowOverPanel() { SwitchOverPanel(true); }

void UICanvas::ShowPassPanel() {
    AudioMgr::Answer("Finish");
    // A change to Pass has just hidden the HUD, so it is shown again before its two groups are
    // set.
    Show(m_hudPanel, true);
    ShowChild(m_hudPanel, "progress", true);
    ShowChild(m_hudPanel, "skill", false);
    Show(m_doublePanel, true);
}

void UICanvas::ShowMsgBox(const std::string& text, std::function<void()> yesAction) {
    engine::SceneObject* box = m_msgBox.Get();
    if (!box) return;
    box->SetSiblingIndex(std::numeric_limits<int>::max());  // last: drawn above the rest
    box->SetActive(true);
    if (auto* msgBox = box->GetComponent<MsgBox>()) msgBox->OnShow(text, std::move(yesAction));
}

void UICanvas::HideMsgBox() {
    engine::SceneObject* box = m_msgBox.Get();
    if (!box) return;
    if (auto* msgBox = box->GetComponent<MsgBox>()) msgBox->OnHide();
    box->SetActive(false);
}

void UICanvas::ShowMsg(const std::string& msg) {
    engine::SceneObject* toast = m_showMsg.Get();
    if (!toast) return;
    toast->SetActive(true);
    // Qualified, since inside this class the plain name ShowMsg means the method.
    auto* component = toast->GetComponent<Pelto::ShowMsg>();
    if (engine::Text* content = component ? component->m_content.Get() : nullptr) content->SetText(msg);
}

void UICanvas::ShowPausePanel() {
    if (!m_pausePanel) return;
    if (auto* pause = m_pausePanel->GetComponent<PausePanel>()) pause->Pause();
}

void UICanvas::AddSkillPoint() {
    if (!m_hudPanel) return;
    if (auto* hud = m_hudPanel->GetComponent<HUDPanel>()) hud->AddSkillPoint();
}

void UICanvas::HideSkillButton() { ShowChild(m_hudPanel, "skill", false); }

// The guide, the double offer, the pause panel and the toast are not covered: a state change
// leaves them as they are unless a case of the handler sets them.
void UICanvas::_HidePanels() {
    Show(m_hudPanel, false);
    Show(m_shopPanel, false);
    Show(m_startPanel, false);
    Show(m_overPanel, false);
}

void UICanvas::_HidePopups() { Show(m_msgBox, false); }

void UICanvas::_OnStateChangedEvent(GameMgr::EState newstate, GameMgr::EState oldstate) {
    // Entering the same state again skips the hiding but still runs its case: Playing to Playing
    // keeps open panels and switches the HUD on once more.
    if (newstate != oldstate) {
        _HidePanels();
        _HidePopups();
    }
    switch (newstate) {
        case GameMgr::EState::NewerGuide:
            if (PlayerData::Instance().IsNewer()) SwitchNewPlayerPanel(true);
            break;
        case GameMgr::EState::Playing:
            SwitchHUDPanel(true);
            break;
        case GameMgr::EState::Over:
            // On a change to Over the HUD is already hidden, so the result panel appears only when
            // this delayed call fires.
            Invoke("DelayShowOverPanel", 2.0f);
            break;
        case GameMgr::EState::Pass:
            ShowPassPanel();
            break;
        case GameMgr::EState::Start:
            // A run begun with the guide still open puts the guide away, so that it never covers
            // play. Its first-run flag stays as it is: the guide shows again at the next start-up.
            Show(m_newPlayerPanel, false);
            break;
        case GameMgr::EState::None:
            break;
    }
}

}  // namespace Pelto
