/*
 * Stops the game clock for as long as the pause panel is up. Pause claims the clock and shows the
 * panel; resume and home merely hide it, and OnDisable gives the clock back, so every way of
 * hiding the panel ends the pause. A focus watcher asks the canvas for the same panel.
 */
#include "ui/PausePanel.h"

#include "audio/AudioMgr.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "foundation/GameSettings.h"
#include "game/GameMgr.h"
#include "ui/UICanvas.h"

namespace Pelto {
namespace {

// The panel that holds the clock, while it does.
engine::Ref<PausePanel> s_holder;

}  // namespace

bool PausePanel::IsPaused() { return s_holder.Get() != nullptr; }

bool PausePanel::CanPause() {
    const GameMgr* mgr = GameMgr::Instance();
    if (!mgr) return false;
    // A finished run is never paused: its offer and result have their own answers.
    return mgr->state() == GameMgr::EState::Playing;
}

void PausePanel::Awake() {
    const engine::Ref<PausePanel> self(this);
    if (engine::Button* b = m_resumeButton.Get()) b->onClick.AddPersistentListener([self] {
            if (self) self->OnClick_Resume();
        });
    if (engine::Button* b = m_homeButton.Get()) b->onClick.AddPersistentListener([self] {
            if (self) self->OnClick_Home();
        });
    if (engine::Toggle* t = m_soundToggle.Get()) t->onValueChanged.AddPersistentListener([self](bool on) {
            if (self) self->OnToggle_Sound(on);
        });
}

void PausePanel::Pause() {
    if (_paused || !CanPause()) return;
    // Marks the clock as stopped by this panel. OnDisable restores the time scale only when this
    // is set, so hiding a panel that never paused leaves the clock alone.
    _paused = true;
    s_holder = engine::Ref<PausePanel>(this);
    engine::Time::SetTimeScale(0);
    sceneObject().SetActive(true);
}

void PausePanel::OnClick_Resume() { sceneObject().SetActive(false); }

void PausePanel::OnClick_Home() {
    // Hidden before the load, so that OnDisable has set the time scale back to 1 when the scene
    // change begins.
    sceneObject().SetActive(false);
    engine::World::Get().LoadScene(0);
}

void PausePanel::OnToggle_Sound(bool enable) {
    Mornel::GameSettings::app.SetEnableSound(enable);
    if (AudioMgr* audio = AudioMgr::Instance()) audio->ToggleBgMusic(enable);
}

void PausePanel::OnEnable() {
    // Set without notifying, or showing the panel would run OnToggle_Sound and save the setting
    // again.
    if (engine::Toggle* t = m_soundToggle.Get()) t->SetIsOnWithoutNotify(Mornel::GameSettings::app.enableSound());
}

void PausePanel::OnDisable() {
    if (!_paused) return;
    _paused = false;
    // Another panel's claim is left in place.
    if (s_holder.Get() == this) s_holder = {};
    engine::Time::SetTimeScale(1);
}

// Starts from the present count, so that losses from before this HUD do not pause the new run.
void PauseOnFocusLoss::Start() { _seenLosses = engine::Input::focusLosses(); }

void PauseOnFocusLoss::Update() {
    const int losses = engine::Input::focusLosses();
    if (losses == _seenLosses) return;
    // Noted before the request: a loss that opens nothing is not tried again. Losses that come
    // together, such as 2 going to 4, ask once.
    _seenLosses = losses;
    if (UICanvas* ui = UICanvas::Instance()) ui->ShowPausePanel();
}

}  // namespace Pelto
