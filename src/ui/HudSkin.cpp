/*
 * Dresses the HUD's icons in the skin in use each time the component is enabled, and keeps the
 * stack count text in step with the game manager's list of called birds.
 */
#include "ui/HudSkin.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"

#include <fmt/format.h>

namespace Pelto {

void HudSkin::OnEnable() {
    const auto& sprites = GameMgr::Instance()->m_callBirdSprites;
    // Skin numbers start at 1 and the sprites at 0. A number outside the list leaves the icons as
    // they are.
    const int skin = PlayerData::Instance().curUseBird - 1;
    if (skin < 0 || skin >= static_cast<int>(sprites.size())) return;
    for (const auto& icon : m_icons) {
        if (engine::Image* image = icon.Get()) image->SetSprite(sprites[static_cast<size_t>(skin)]);
    }
}

void HudSkin::Update() {
    const int count = static_cast<int>(GameMgr::Instance()->calledBirds.size());
    // _shownStack starts at -1, which no size equals, so the first update writes the text even for
    // an empty stack ("x0").
    if (count == _shownStack) return;
    _shownStack = count;
    if (engine::Text* t = m_stackText.Get()) t->SetText(fmt::format("x{}", count));
}

}  // namespace Pelto
