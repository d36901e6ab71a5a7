/*
 * Switches between two background pictures by state and slides the shown one a little on each
 * Update until it reaches its limit.
 */
#include "game/BgImgPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Pelto {
namespace {

void SetShown(const engine::Ref<engine::Transform>& picture, bool shown) {
    if (picture) picture->sceneObject().SetActive(shown);
}

}  // namespace

void BgImgPanel::Awake() {
    // A reference to a panel that is gone tests as empty, so a later panel can take its place.
    if (!Instance) Instance = this;
}

void BgImgPanel::ChangeState(EState mState) {
    if (mState == _state) return;
    _state = mState;
    if (mState == EState::Pass) {
        SetShown(StartImg, false);
        SetShown(EndImg, true);
    } else if (mState == EState::Start) {
        SetShown(StartImg, true);
        SetShown(EndImg, false);
    }
}

void BgImgPanel::Update() {
    _DoUp();
    _DoDown();
}

// Limits are tested before the step; the step itself is not clipped.
void BgImgPanel::_DoUp() {
    if (_state != EState::Pass || !EndImg) return;
    // The last step may end slightly past the limit: at 0.02 seconds a frame it is 1.5 * 0.02 =
    // 0.03 world units.
    if (EndImg->localPosition().y < _maxUpHeight) {
        EndImg->Translate({0, _moveSpeed / 2 * engine::Time::deltaTime(), 0});
    }
}

void BgImgPanel::_DoDown() {
    if (_state != EState::Start || !StartImg) return;
    if (StartImg->localPosition().y > _minDownHeight) {
        StartImg->Translate({0, -_moveSpeed * engine::Time::deltaTime(), 0});
    }
}

}  // namespace Pelto
