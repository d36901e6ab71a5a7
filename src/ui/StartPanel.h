#pragma once
// The title panel: the start control that begins a run, the shop, quit with a confirmation box, the
// vibration and sound switches, the saved gold total and the level Play starts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

namespace Pelto {

class StartPanel : public engine::Component {
public:
    static constexpr const char* kQuitQuestion = "Are you sure to quit this AWESOME game?";

    // ---- set up in the scene
    engine::Ref<engine::Button> m_shopButton;
    engine::Ref<engine::Button> m_quitButton;
    engine::Ref<engine::Button> m_startClick;
    engine::Ref<engine::Toggle> m_shakeToggle;
    engine::Ref<engine::Toggle> m_soundToggle;
    engine::Ref<engine::Text> m_totalGoldTxt;
    engine::Ref<engine::Text> m_levelText;  // "Level 3": the level Play starts
    // Shown only when this copy of the game saves nothing, saying why.
    engine::Ref<engine::Text> m_notSavingTxt;

    // The run begins: the game enters Start and the start picture moves away.
    void OnClick_Start();
    // Opens the shop over the title.
    void OnClick_Shop();
    // Asks before quitting the application.
    void OnClick_Quit();
    // Vibration on or off, saved at once.
    void OnToggle_Shake(bool enable);
    // Sound on or off, saved at once; the music's volume follows.
    void OnToggle_Sound(bool enable);
    void SetTotalGoldTxt(int num);
    // The saved gold total again (after a purchase).
    void FreshTotalGoldTxt();

    // Binds the controls, then sets each switch to its saved value (a switch that differs runs its
    // handler once), then shows the gold total.
    void Start() override;
};

}  // namespace Pelto
