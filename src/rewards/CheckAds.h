#pragma once
// Grants the rewards of the game's reward actions: a restart after a death, a skin unlocked in the
// shop, the doubled finish gold. Each request names a reward kind and is granted before the request
// returns, whatever the ads do; the ads manager's error and finish events only log, and grant
// nothing more since nothing is pending by the time they arrive.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <string>

namespace Pelto {

class CheckAds : public engine::Component {
public:
    // The last requested reward: its kind, and the skin to unlock for kind 3 (−1 otherwise).
    struct ReturnInfo {
        int Type = 0;
        int EggID = -1;
    };

    // The dispatcher of the running scene; the most recent one to wake wins.
    static inline engine::Ref<CheckAds> mInstance;

    ReturnInfo mReturnInfo;
    // A reward has been requested and not yet granted (only inside StartAds).
    bool IsStartAds = false;

    // ---- requests
    // Records the request and grants it before returning. Kinds: 1 and 2 reload the loading scene
    // (a fresh run), 3 unlocks skin `UnlockEgg`, 4 doubles the finish gold; any other kind grants
    // nothing.
    void StartAds(int typeID, int UnlockEgg);
    // Kind 1, for binding to a control.
    void OnGameOver();
    // Grants the pending request, at most once per request.
    void AdsFinish();

    // ---- grants
    // Kind 3: the skin becomes the one in use and joins the unlock list; saved; the shop closes.
    void UnLockEgg();
    // Kind 4: the finish gold is doubled and the collection starts.
    void OnDouble();

    // ---- the ads manager's events
    // Logs "Ads_Err:" and the message; then grants what is pending, unless it is a skin unlock.
    void OnAdsErr(const std::string& message);
    void OnAdsFinish();

    // ---- engine hooks
    // Registers as mInstance.
    void Awake() override;
    // Subscribes to the ads manager's error and finish events.
    void Start() override;
    // Unsubscribes both.
    void OnDestroy() override;

private:
    engine::Event<const std::string&>::Id _errId = 0;
    engine::Event<>::Id _finishId = 0;
};

}  // namespace Pelto
