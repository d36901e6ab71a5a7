/*
 * Carries out reward requests. StartAds stores the kind and skin, raises IsStartAds and calls
 * AdsFinish, which picks the grant; the ad events lead to the same function, where the flag
 * decides whether anything is still owed.
 */
#include "rewards/CheckAds.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"
#include "rewards/AdsMgr.h"
#include "ui/UICanvas.h"

#include <string>

namespace Pelto {

// ---- lifecycle

void CheckAds::Awake() {
    mInstance = this;
    IsStartAds = false;
}

void CheckAds::Start() {
    IsStartAds = false;
    const engine::Ref<CheckAds> self(this);
    _errId = Mornel::AdsMgr::OnAdsError.Add([self](const std::string& message) {
        if (self) self->OnAdsErr(message);
    });
    _finishId = Mornel::AdsMgr::OnAdsFinished.Add([self] {
        if (self) self->OnAdsFinish();
    });
}

void CheckAds::OnDestroy() {
    // An id of 0 means not subscribed, as when Start never ran.
    if (_errId != 0) Mornel::AdsMgr::OnAdsError.Remove(_errId);
    if (_finishId != 0) Mornel::AdsMgr::OnAdsFinished.Remove(_finishId);
    _errId = 0;
    _finishId = 0;
}

// ---- requests

void CheckAds::StartAds(int typeID, int UnlockEgg) {
    mReturnInfo.Type = typeID;
    mReturnInfo.EggID = UnlockEgg;
    IsStartAds = true;
    AdsFinish();
}

void CheckAds::OnGameOver() { StartAds(1, -1); }

void CheckAds::AdsFinish() {
    if (!IsStartAds) return;
    // Cleared before the grant runs, so a call to AdsFinish from within it, or a later ad event,
    // returns at the test above.
    IsStartAds = false;
    switch (mReturnInfo.Type) {
        case 1:
        case 2:
            engine::World::Get().LoadScene(0);
            break;
        case 3:
            UnLockEgg();
            break;
        case 4:
            OnDouble();
            break;
        default:
            break;
    }
}

// ---- grants

void CheckAds::UnLockEgg() {
    // The skin number is stored as it was requested, without a range check, so callers must pass a
    // real one for kind 3.
    PlayerData& record = PlayerData::Instance();
    record.curUseBird = mReturnInfo.EggID;
    record.AddUnlockBirdIndex(std::to_string(mReturnInfo.EggID));
    record.Save();
    UICanvas::Instance()->SwitchShopPanel(false);
}

void CheckAds::OnDouble() {
    // A GameMgr must exist when kind 4 is requested.
    GameMgr* mgr = GameMgr::Instance();
    mgr->isDouble = true;
    mgr->BankFinish();  // the doubled payout is kept before the video has ended
    mgr->OnPassGameCollect();
}

// ---- the ads manager's events

void CheckAds::OnAdsErr(const std::string& message) {
    engine::Log::Warning("Ads_Err:{}", message);
    if (mReturnInfo.Type != 3) AdsFinish();
}

void CheckAds::OnAdsFinish() { AdsFinish(); }

}  // namespace Pelto
