/*
 * Copies the progress record into the panel's widgets whenever the panel is enabled, and passes a
 * click on continue to the game manager. The setters skip a widget that is unset.
 */
#include "ui/OverPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"
#include "ui/UICanvas.h"

#include <fmt/format.h>

namespace Pelto {

void OverPanel::OnEnable() {
    const PlayerData& record = PlayerData::Instance();
    // A bird without an entry in the sprite table gives a null picture, which is still handed to
    // the image.
    const engine::SpritePtr* icon = UICanvas::Instance()->m_mainBirdSprite.Find(record.curUseBird);
    SetIcon(icon ? *icon : nullptr);
    SetLevel(record.curLevel);
    SetScore(record.curScores);
}

void OverPanel::Start() {
    if (engine::Button* b = m_continueButton.Get()) {
        // Added in Start, not in OnEnable, so that repeated showings do not stack up listeners and
        // run continue several times per click.
        b->onClick.AddListener([self = engine::Ref<OverPanel>(this)] {
            if (self) self->OnClick_Continue();
        });
    }
}

void OverPanel::SetIcon(engine::SpritePtr sp) {
    if (engine::Image* image = m_birdImage.Get()) image->SetSprite(std::move(sp));
}

void OverPanel::SetLevel(int level) {
    if (engine::Text* t = m_levelText.Get()) t->SetText(fmt::format("{}", level));
}

void OverPanel::SetScore(int score) {
    if (engine::Text* t = m_scoreText.Get()) t->SetText(fmt::format("{}", score));
}

void OverPanel::OnClick_Continue() { GameMgr::Instance()->HandleContinue(); }

}  // namespace Pelto
