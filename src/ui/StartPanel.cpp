/*
 * Connects the title's buttons and switches to their handlers and fills its texts from the saved
 * player data. Start binds the controls; after that each handler passes the press on to the game
 * manager, the canvas, the settings or the audio manager. Controls left unset in the scene are
 * skipped. The gold text does not follow the total by itself, so FreshTotalGoldTxt has to run
 * after the total changes.
 */
#include "ui/StartPanel.h"

#include "audio/AudioMgr.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/GameSettings.h"
#include "game/BgImgPanel.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"
#include "ui/UICanvas.h"

#include <fmt/format.h>

namespace Pelto {

void StartPanel::Start() {
    // Each listener holds this reference and tests it before the call, so a click that arrives
    // after the panel is gone does nothing.
    const engine::Ref<StartPanel> self(this);
    if (engine::Button* b = m_shopButton.Get()) b->onClick.AddListener([self] {
            if (self) self->OnClick_Shop();
        });
    if (engine::Button* b = m_quitButton.Get()) b->onClick.AddListener([self] {
            if (self) self->OnClick_Quit();
        });
    if (engine::Button* b = m_startClick.Get()) b->onClick.AddListener([self] {
            if (self) self->OnClick_Start();
        });
    const Mornel::AppSettings& settings = Mornel::GameSettings::app;
    if (engine::Toggle* t = m_shakeToggle.Get()) {
        t->onValueChanged.AddListener([self](bool on) {
            if (self) self->OnToggle_Shake(on);
        });
        t->SetIsOn(settings.enableVibrate());
    }
    if (engine::Toggle* t = m_soundToggle.Get()) {
        t->onValueChanged.AddListener([self](bool on) {
            if (self) self->OnToggle_Sound(on);
        });
        // The listener is already bound here: with sound saved as off and a switch that begins on,
        // OnToggle_Sound(false) runs and the music is told as well.
        t->SetIsOn(settings.enableSound());
    }
    SetTotalGoldTxt(PlayerData::Instance().totalGold);
    if (engine::Text* level = m_levelText.Get()) level->SetText(fmt::format("Level {}", PlayerData::Instance().curLevel));
    if (engine::Text* t = m_notSavingTxt.Get()) {
        const engine::PreferenceStore& store = engine::PreferenceStore::Instance();
        // An empty reason means the store does save; the text object is then switched off.
        const bool notSaving = !store.notSavingReason().empty();
        if (notSaving) t->SetText(fmt::format("This copy does not save: {}", store.notSavingReason()));
        t->sceneObject().SetActive(notSaving);
    }
}

void StartPanel::OnClick_Start() {
    GameMgr::Instance()->EnterState(GameMgr::EState::Start);
    if (BgImgPanel* bg = BgImgPanel::Instance.Get()) bg->ChangeState(BgImgPanel::EState::Start);
}

void StartPanel::OnClick_Shop() { UICanvas::Instance()->SwitchShopPanel(true); }

void StartPanel::OnClick_Quit() {
    // Quit is only handed over here; it runs as the message box's yes action.
    UICanvas::Instance()->ShowMsgBox(kQuitQuestion, [] { engine::World::Get().Quit(); });
}

void StartPanel::OnToggle_Shake(bool enable) {
    engine::Log::Info("{}", enable ? "True" : "False");
    Mornel::GameSettings::app.SetEnableVibrate(enable);
}

void StartPanel::OnToggle_Sound(bool enable) {
    Mornel::GameSettings::app.SetEnableSound(enable);
    AudioMgr::Instance()->ToggleBgMusic(enable);
}

void StartPanel::SetTotalGoldTxt(int num) {
    if (engine::Text* t = m_totalGoldTxt.Get()) t->SetText(fmt::format("{}", num));
}

void StartPanel::FreshTotalGoldTxt() { SetTotalGoldTxt(PlayerData::Instance().totalGold); }

}  // namespace Pelto
