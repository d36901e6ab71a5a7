#pragma once
// The loading bar as the player sees it: a fill that runs smoothly after the load's real progress
// (full once the load is done) at a pace that fills the whole bar within `m_fillTime`, so that a
// load done before the loading step's first wait ends is seen full before the game scene comes in.
// The slider itself keeps the value the loading step sets, in its steps.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}  // namespace engine

namespace Pelto {

class Loading;

class LoadingBarLook : public engine::Component {
public:
    engine::Ref<Loading> m_loading;
    engine::Ref<engine::Image> m_fill;  // a horizontally filled image over the bar
    float m_fillTime = 1.3f;            // real seconds the fill takes from empty to full

    float shown() const { return _shown; }

    void Update() override;

private:
    float _shown = 0;
};

}  // namespace Pelto
