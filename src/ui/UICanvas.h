#pragma once
// The panel switcher on the UI root: shows and hides whole panels, follows every state change of the
// game manager and forwards skill points to the HUD. Panels it is not given are skipped.
#include "engine/core/Object.h"
#include "foundation/MonoSingleton.h"
#include "game/GameMgr.h"

namespace engine {
class SceneObject;
}

namespace Pelto {

class UICanvas : public Mornel::MonoSingleton<UICanvas> {
public:
    // Its start shows the title, after the game manager's start hook has hidden every panel.
    static constexpr int kStartOrder = GameMgr::kStartOrder + 1;

    // ---- set up in the scene
    engine::Ref<engine::SceneObject> m_hudPanel;  // children "progress" and "skill"
    engine::Ref<engine::SceneObject> m_newPlayerPanel;
    engine::Ref<engine::SceneObject> m_shopPanel;
    engine::Ref<engine::SceneObject> m_startPanel;
    engine::Ref<engine::SceneObject> m_overPanel;
    engine::Ref<engine::SceneObject> m_msgBox;
    engine::Ref<engine::SceneObject> m_doublePanel;

    UICanvas();

    // ---- panel switches
    void SwitchStartPanel(bool show);
    void SwitchHUDPanel(bool show);
    void SwitchNewPlayerPanel(bool show);
    void SwitchShopPanel(bool show);
    void SwitchOverPanel(bool show);
    void SwitchDoublePanel(bool show);

    void DelayShowOverPanel();
    // The finish view: the HUD with its progress and without its skill group, and the double offer.
    void ShowPassPanel();
    // A skill point to the HUD.
    void AddSkillPoint();
    // Hides the HUD's skill group.
    void HideSkillButton();

    // ---- engine hooks
    int StartOrder() const override { return kStartOrder; }
    void Awake() override;
    void Start() override;

private:
    void _HidePanels();
    void _HidePopups();
    void _OnStateChangedEvent(GameMgr::EState newstate, GameMgr::EState oldstate);
};

}  // namespace Pelto
