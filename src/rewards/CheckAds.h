#pragma once
// Grants the rewards of the game's reward actions. Each request names a reward kind and is granted
// at once: kinds 1 and 2 reload the loading scene (a fresh run), kind 4 doubles the finish gold and
// starts the collection; other kinds grant nothing here.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Pelto {

class CheckAds : public engine::Component {
public:
    struct ReturnInfo {
        int Type = 0;
        int EggID = -1;
    };

    // The dispatcher of the running scene; the most recent one to wake wins.
    static inline engine::Ref<CheckAds> mInstance;

    ReturnInfo mReturnInfo;
    bool IsStartAds = false;

    // Records the request and grants it before returning.
    void StartAds(int typeID, int UnlockEgg);
    // Grants the pending request, at most once per request.
    void AdsFinish();
    // Kind 4: the finish gold is doubled and the collection starts.
    void OnDouble();

    void Awake() override;
    void Start() override;
};

}  // namespace Pelto
