#pragma once
// The pause panel over a run: the game clock stands still (no bird, camera, timer or physics step
// moves) while it is up. It offers resume, the sound switch and the way back to the title. The HUD's
// pause control, the back action during a run and the window losing the focus open it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace Pelto {

class PausePanel : public engine::Component {
public:
    // ---- set up in the scene
    engine::Ref<engine::Button> m_resumeButton;
    engine::Ref<engine::Toggle> m_soundToggle;
    engine::Ref<engine::Button> m_homeButton;

    // Whether a run stands paused now.
    static bool IsPaused();
    // Whether the game is in a state that can pause (a run under way: Playing or Pass).
    static bool CanPause();

    // Stops the game clock and shows the panel; nothing outside a run.
    void Pause();
    // Hides the panel and lets the clock run again.
    void OnClick_Resume();
    // Back to the title: the run ends unsaved, as a restart would, through the loading scene.
    void OnClick_Home();
    // The same switch as the title's: saved at once, the music follows.
    void OnToggle_Sound(bool enable);

    // ---- engine hooks
    void Awake() override;
    // The switch shows the saved setting at each showing.
    void OnEnable() override;
    // A panel that goes away while paused (a scene load) gives the clock back.
    void OnDisable() override;

private:
    bool _paused = false;
};

// On the HUD: opens the pause panel when the window lost the focus since the last frame.
class PauseOnFocusLoss : public engine::Component {
public:
    void Start() override;
    void Update() override;

private:
    int _seenLosses = 0;
};

}  // namespace Pelto
