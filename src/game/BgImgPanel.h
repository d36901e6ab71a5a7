#pragma once
// Moves the two background pictures: the start picture sinks when a run begins, the end picture is
// shown when the level is passed and rises into place.
//
// The pictures are children of a panel whose space is measured in canvas units (its scale is the
// canvas's world units per canvas unit) with the origin at the view's centre; a picture's local y in
// that space is its anchored y. They are drawn in the world pass, behind everything else, while their
// motion is given in world units as on the canvas.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace Pelto {

class BgImgPanel : public engine::Component {
public:
    enum class EState { None = 0, Start = 1, Pass = 2 };

    // The panel of the running scene (the first live one to wake).
    static inline engine::Ref<BgImgPanel> Instance;

    engine::Ref<engine::Transform> StartImg;  // the start picture
    engine::Ref<engine::Transform> EndImg;    // the end picture

    // Does nothing when mState is the current state. Pass shows the end picture only, Start the
    // start picture only; None changes no picture.
    void ChangeState(EState mState);
    EState state() const { return _state; }

    void Awake() override;
    void Update() override;

private:
    void _DoUp();
    void _DoDown();

    EState _state = EState::None;
    float _maxUpHeight = -2.5f;     // anchored y the end picture rises to
    float _minDownHeight = -370.0f;  // anchored y the start picture sinks to
    float _moveSpeed = 3.0f;        // world units per second
};

}  // namespace Pelto
