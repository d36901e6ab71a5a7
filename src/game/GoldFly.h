#pragma once
// A gold coin on the canvas: flies to the HUD's coin counter, covering a fixed part of the remaining
// distance per second, and on arrival hands its gold to the HUD (1 gold through a floating text, or
// one counted finish coin). It is then deactivated, not removed.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace Pelto {

class GoldFly : public engine::Component {
public:
    static constexpr float kArriveDistance = 1.0f;  // world units

    // ---- set by the spawner before the first frame
    bool needAddGold = true;  // true: 1 gold through a floating text; false: a counted finish coin
    bool isPass = false;      // the coin of the last bird of the finish

    void OnAddGold();
    // An in-level coin still on its way pays its gold now (a way out of the run before it arrives);
    // a finish coin is paid with the finish payout instead.
    void Settle();

    // ---- queries
    bool isFlying() const { return _isFlying; }
    float speed() const { return _speed; }

    // ---- engine hooks
    void Start() override;
    void Update() override;

private:
    bool _isFlying = false;
    float _speed = 4.0f;
    engine::Ref<engine::Transform> _trans;
    engine::Ref<engine::RectTransform> _recSelf;
};

}  // namespace Pelto
