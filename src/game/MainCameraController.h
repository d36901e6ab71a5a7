#pragma once
// Raises or lowers the main camera within a fixed band while the player's bird climbs or falls.
// The steady run to the right is the game manager's; this only moves the camera up and down.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Pelto {

class MainCameraController : public engine::Component {
public:
    enum class EState { None = 0, Up = 1, Down = 2 };

    // The controller of the running scene (the first live one to wake).
    static inline engine::Ref<MainCameraController> Instance;

    // Sets the vertical motion; nothing else happens.
    void ChangeState(EState mState);
    EState state() const { return _state; }

    void Awake() override;
    void Update() override;

private:
    void _DoUp();
    void _DoDown();

    EState _state = EState::None;
    float _maxUpHeight = 5.5f;    // world y above which the camera no longer rises
    float _minDownHeight = 3.7f;  // world y below which the camera no longer sinks
    float _moveSpeed = 3.0f;      // world units per second
};

}  // namespace Pelto
