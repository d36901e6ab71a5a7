#include "ui/DoubleTimesPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/GameMgr.h"
#include "rewards/AdsMgr.h"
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
    // One rewarded video, the service's if ready else the network's, not awaited: the doubling is
    // granted at the request, once, whether or not a video shows.
    if (Mornel::AdsMgr* ads = Mornel::AdsMgr::instance.Get()) ads->ShowRewardVideoAds();
    if (CheckAds* ads = CheckAds::mInstance.Get()) ads->StartAds(4, -1);
    sceneObject().SetActive(false);
}

void DoubleTimesPanel::OnCanCelClick() {
    sceneObject().SetActive(false);
    GameMgr::Instance()->OnPassGameCollect();
}

}  // namespace Pelto
