#pragma once
// The panel switcher on the UI root: shows and hides whole panels, follows every state change of the
// game manager by showing the panels of the new state, and forwards a skill point to the HUD and
// texts to the message box and the toast. It keeps no game data; panels fill themselves when shown.
// Its object is the root of the UI canvas: flying coins are its children.
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "foundation/MonoSingleton.h"
#include "game/GameMgr.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace Pelto {

class UICanvas : public Mornel::MonoSingleton<UICanvas> {
public:
    // Its start shows the title, after the game manager's start hook has hidden every panel.
    static constexpr int kStartOrder = GameMgr::kStartOrder + 1;

    // ---- set up in the scene
    engine::Ref<engine::SceneObject> m_hudPanel;  // direct children "progress" and "skill"
    engine::Ref<engine::SceneObject> m_newPlayerPanel;
    engine::Ref<engine::SceneObject> m_shopPanel;
    engine::Ref<engine::SceneObject> m_startPanel;
    engine::Ref<engine::SceneObject> m_overPanel;
    engine::Ref<engine::SceneObject> m_msgBox;
    engine::Ref<engine::SceneObject> m_doublePanel;
    engine::Ref<engine::SceneObject> m_showMsg;
    engine::Ref<engine::SceneObject> m_pausePanel;  // carrying PausePanel
    // One icon per skin the shop table offers, found by skin number.
    SkinList<engine::SpritePtr> m_mainBirdSprite;

    UICanvas();

    // ---- panel switches: each sets its panel's active state, nothing else
    void SwitchStartPanel(bool show);
    void SwitchHUDPanel(bool show);
    void SwitchNewPlayerPanel(bool show);
    void SwitchShopPanel(bool show);
    void SwitchOverPanel(bool show);
    void SwitchDoublePanel(bool show);

    // The target of "DelayShowOverPanel": shows the result panel.
    void DelayShowOverPanel();
    // The finish view: the HUD with its progress and without its skill group, and the double offer.
    void ShowPassPanel();
    // The message box in front of everything with `text`; `yesAction` runs on yes (empty: yes closes).
    void ShowMsgBox(const std::string& text, std::function<void()> yesAction = {});
    void HideMsgBox();
    // The toast with `msg`, until the next press.
    void ShowMsg(const std::string& msg);
    // Pauses a run under way and shows the pause panel; nothing outside a run.
    void ShowPausePanel();
    // A skill point to the HUD.
    void AddSkillPoint();
    // Hides the HUD's skill group.
    void HideSkillButton();

    // ---- engine hooks
    int StartOrder() const override { return kStartOrder; }
    // Subscribes to the game manager's state changes, for good.
    void Awake() override;
    // Hides the panels and shows the title.
    void Start() override;

private:
    void _HidePanels();
    void _HidePopups();
    void _OnStateChangedEvent(GameMgr::EState newstate, GameMgr::EState oldstate);
};

}  // namespace Pelto
