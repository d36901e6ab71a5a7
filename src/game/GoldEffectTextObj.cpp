/*
 * Waits half a second, then pays _times × _num into the run's gold, directly or through the game
 * manager for a finish. Update and Settle both end in _Apply, where _destroySelf lets only the
 * first of them pay.
 */
#include "game/GoldEffectTextObj.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"

#include <fmt/format.h>

namespace Pelto {

void GoldEffectTextObj::OnEffect(int num, bool mIsAdd, int mTimes) {
    _num = num;
    _IsAdd = mIsAdd;
    _times = mTimes;
    if (engine::Text* times = m_TimesText.Get()) times->SetText(fmt::format("{}", mTimes));
    if (engine::SceneObject* child = sceneObject().Find(kAmountChild)) {
        if (auto* amount = child->GetComponent<engine::Text>()) {
            amount->SetText(fmt::format("{}{}", mIsAdd ? "+ " : "- ", num * mTimes));
        }
    }
}

void GoldEffectTextObj::Update() {
    if (_keepTimes > 0) {
        _keepTimes -= engine::Time::deltaTime();
        // The frame that uses up the time still returns; payment follows on the next update.
        return;
    }
    _Apply();
}

void GoldEffectTextObj::Settle() {
    _keepTimes = 0;
    _Apply();
}

void GoldEffectTextObj::_Apply() {
    if (_destroySelf) return;
    _destroySelf = true;
    if (finishPayout) {
        GameMgr::Instance()->BankFinishPayout(_times * _num);
    } else {
        // Only this branch looks at the sign: 5 × 2 adds 10 or takes 10.
        PlayerData::Instance().curGold += _IsAdd ? _times * _num : _times * -_num;
    }
    engine::World::Get().Destroy(&sceneObject());
}

}  // namespace Pelto
