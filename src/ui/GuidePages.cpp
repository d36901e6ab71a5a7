/*
 * Shows one page of a guide at a time and fits the two buttons to it. Enabling always restarts at
 * the first page and moves the logo aside; disabling puts the logo back. Page changes go through
 * ShowPage, which also resets the picture sequence that Update advances.
 */
#include "ui/GuidePages.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "ui/NewPlayerPanel.h"

namespace Pelto {
namespace {

void Place(engine::Button* b, engine::Vec2 at, engine::Vec2 size) {
    if (!b) return;
    engine::RectTransform& rect = engine::RectOf(*b);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
}

}  // namespace

void GuidePages::Awake() {
    if (engine::Button* b = m_nextPage.Get()) b->onClick.AddPersistentListener([self = engine::Ref<GuidePages>(this)] {
            if (self) self->OnClick_Next();
        });
}

void GuidePages::OnEnable() {
    ShowPage(0);
    // The flag guards the saved place: saving again while the logo is already moved would record
    // the away position as its home.
    if (engine::RectTransform* logo = m_titleLogo.Get(); logo && !_logoMoved) {
        _logoAt = logo->anchoredPosition();
        _logoSize = logo->sizeDelta();
        logo->SetAnchoredPosition(m_logoAwayAt);
        logo->SetSizeDelta(m_logoAwaySize);
        _logoMoved = true;
    }
}

void GuidePages::OnDisable() {
    if (engine::RectTransform* logo = m_titleLogo.Get(); logo && _logoMoved) {
        logo->SetAnchoredPosition(_logoAt);
        logo->SetSizeDelta(_logoSize);
    }
    _logoMoved = false;
}

void GuidePages::OnClick_Next() { ShowPage(_page + 1); }

// Out-of-range numbers are clamped. With two pages, ShowPage(2) becomes page 1, the last: "Next"
// is hidden, and the close button takes the main place and reads "Got it!".
void GuidePages::ShowPage(int page) {
    const int last = static_cast<int>(m_pages.size()) - 1;
    _page = page < 0 ? 0 : (page > last ? last : page);
    for (int i = 0; i <= last; ++i) {
        if (engine::SceneObject* o = m_pages[static_cast<size_t>(i)].Get()) o->SetActive(i == _page);
    }
    const bool onLast = _page >= last;
    if (engine::Button* next = m_nextPage.Get()) next->sceneObject().SetActive(!onLast);
    engine::Button* close = m_close.Get();
    Place(close, onLast ? m_mainAt : m_skipAt, onLast ? m_mainSize : m_skipSize);
    if (engine::Text* label = close ? engine::ButtonLabel(*close) : nullptr) label->SetText(onLast ? "Got it!" : "Skip");
    _pictureTime = 0;
    _pictureIndex = 0;
    if (engine::Image* picture = m_picture.Get(); picture && !m_pictures.empty()) picture->SetSprite(m_pictures[0]);
}

void GuidePages::Update() {
    engine::Image* picture = m_picture.Get();
    // A single picture has nothing to alternate with, and the sequence belongs to the first page
    // only.
    if (!picture || m_pictures.size() < 2 || _page != 0) return;
    // The guide's own picture ticks, once they run, show their sequences in the same picture.
    if (const NewPlayerPanel* player = m_player.Get(); player && player->IsInvoking("ChangeImg")) return;
    // Unscaled time keeps the pictures changing even when the game's time scale is zero.
    _pictureTime += engine::Time::unscaledDeltaTime();
    if (_pictureTime < m_picturePeriod) return;
    _pictureTime = 0;
    // The index wraps: with three pictures, 2 is followed by 0.
    _pictureIndex = (_pictureIndex + 1) % m_pictures.size();
    picture->SetSprite(m_pictures[_pictureIndex]);
}

}  // namespace Pelto
