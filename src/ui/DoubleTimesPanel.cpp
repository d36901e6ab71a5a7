#include "ui/DoubleTimesPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/GameMgr.h"
#include "rewards/CheckAds.h"

namespace Pelto {

void DoubleTimesPanel::Awake() {
    const engine::Ref<DoubleTimesPanel> self(this);
    if (engine::Button* b = m_DoubleButton.Get()) b->onClick.AddListener([self] {
            if (self) self->OnDoubleClick();
        });
    if (engine::Button* b = m_cancelButton.Get()) b->onClick.AddListener([self] {
            if (self) self->OnCanCelClick();
        });
}

void DoubleTimesPanel::OnDoubleClick() {
    // The rewarded videos of both ad services would be asked for here, not awaited; the doubling is
    // granted whether or not one shows.
    if (CheckAds* ads = CheckAds::mInstance.Get()) ads->StartAds(4, -1);
    sceneObject().SetActive(false);
}

void DoubleTimesPanel::OnCanCelClick() {
    sceneObject().SetActive(false);
    GameMgr::Instance()->OnPassGameCollect();
}

}  // namespace Pelto
