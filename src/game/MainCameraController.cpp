#include "game/MainCameraController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Pelto {

void MainCameraController::Awake() {
    if (!Instance) Instance = this;
}

void MainCameraController::ChangeState(EState mState) {
    if (_state != mState) _state = mState;
}

void MainCameraController::Update() {
    _DoUp();
    _DoDown();
}

// The limit is tested before the step and the step is not clipped: the camera may end one step
// beyond its limit, and stays there.
void MainCameraController::_DoUp() {
    if (_state != EState::Up) return;
    if (transform().position().y < _maxUpHeight) transform().Translate({0, _moveSpeed * engine::Time::deltaTime(), 0});
}

void MainCameraController::_DoDown() {
    if (_state != EState::Down) return;
    if (transform().position().y > _minDownHeight) {
        transform().Translate({0, -_moveSpeed * engine::Time::deltaTime(), 0});
    }
}

}  // namespace Pelto
