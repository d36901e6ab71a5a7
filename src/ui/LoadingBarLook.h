#pragma once
// The loading bar as the player sees it: a fill that runs smoothly up to the bar's value, and up to
// full by the time the first look's wait ends, so that the bar is seen full before the game scene
// comes in. The slider itself keeps the load's value as the loading step sets it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Slider;
}  // namespace engine

namespace Pelto {

class LoadingBarLook : public engine::Component {
public:
    engine::Ref<engine::Slider> m_slider;
    engine::Ref<engine::Image> m_fill;  // a horizontally filled image over the bar
    float m_fullAfter = 1.4f;           // real seconds: the fill is full by then

    float shown() const { return _shown; }

    void Update() override;

private:
    float _time = 0;
    float _shown = 0;
};

}  // namespace Pelto
