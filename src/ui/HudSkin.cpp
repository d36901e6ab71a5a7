/*
 * Keeps the bird icons and the stack count in step with the run. Showing the object puts the
 * skin's sprite on the icons; after that each Update counts the game manager's called birds and
 * those whose top is under the camera's lower edge. The text and its highlight are touched only
 * when their own value changes.
 */
#include "ui/HudSkin.h"

#include "birds/CalledBird.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"

#include <fmt/format.h>

namespace Pelto {

void HudSkin::OnEnable() {
    const auto& sprites = GameMgr::Instance()->m_callBirdSprites;
    const engine::SpritePtr* sprite = sprites.Find(PlayerData::Instance().curUseBird);
    // With no sprite for the skin in use, the icons keep the picture they have.
    if (!sprite) return;
    for (const auto& icon : m_icons) {
        if (engine::Image* image = icon.Get()) image->SetSprite(*sprite);
    }
}

namespace {

constexpr engine::Color kPlainCount{255, 255, 255, 255};
constexpr engine::Color kStandOutCount{255, 206, 60, 255};
constexpr float kStandOutScale = 1.5f;
// A bird counts as below the view once its top (half a bird over its centre) is under the edge.
constexpr float kBirdHalfHeight = 0.5f;

}  // namespace

void HudSkin::Update() {
    const GameMgr* mgr = GameMgr::Instance();
    const int count = static_cast<int>(mgr->calledBirds.size());
    int below = 0;
    if (const engine::Camera* cam = engine::Camera::main()) {
        const float bottom = cam->transform().position().y - cam->orthographicSize();
        for (const auto& ref : mgr->calledBirds) {
            // With the lower edge at -5, a bird centred at -5.6 counts (top at -5.1) and one at
            // -5.4 does not (top at -4.9).
            if (const CalledBird* b = ref.Get()) below += b->transform().position().y + kBirdHalfHeight < bottom ? 1 : 0;
        }
    }
    _belowView = below;
    // Must come before the early return below: the tower can leave or enter the view while its
    // count stays the same.
    if ((below > 0) != _standsOut) _StandOut(below > 0);
    if (count == _shownStack) return;
    _shownStack = count;
    if (engine::Text* t = m_stackText.Get()) t->SetText(fmt::format("x{}", count));
}

void HudSkin::_StandOut(bool standOut) {
    _standsOut = standOut;
    if (engine::Text* t = m_stackText.Get()) t->SetColor(standOut ? kStandOutCount : kPlainCount);
    const float scale = standOut ? kStandOutScale : 1.0f;
    if (engine::RectTransform* group = m_stackGroup.Get()) group->SetLocalScale({scale, scale, 1});
}

}  // namespace Pelto
