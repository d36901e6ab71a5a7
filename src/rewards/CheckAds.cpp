#include "rewards/CheckAds.h"

#include "engine/core/World.h"
#include "game/GameMgr.h"

namespace Pelto {

void CheckAds::Awake() {
    mInstance = this;
    IsStartAds = false;
}

void CheckAds::Start() { IsStartAds = false; }

void CheckAds::OnDouble() {
    GameMgr* mgr = GameMgr::Instance();
    mgr->isDouble = true;
    mgr->OnPassGameCollect();
}

void CheckAds::StartAds(int typeID, int UnlockEgg) {
    mReturnInfo.Type = typeID;
    mReturnInfo.EggID = UnlockEgg;
    IsStartAds = true;
    AdsFinish();
}

void CheckAds::AdsFinish() {
    if (!IsStartAds) return;
    IsStartAds = false;
    switch (mReturnInfo.Type) {
        case 1:
        case 2:
            engine::World::Get().LoadScene(0);
            break;
        case 4:
            OnDouble();
            break;
        default:
            break;
    }
}

}  // namespace Pelto
