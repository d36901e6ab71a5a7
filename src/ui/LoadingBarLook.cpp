#include "ui/LoadingBarLook.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

#include <algorithm>

namespace Pelto {

void LoadingBarLook::Update() {
    _time += engine::Time::unscaledDeltaTime();
    const float value = m_slider ? m_slider->value() : 0.0f;
    const float byTime = m_fullAfter > 0 ? std::min(1.0f, _time / m_fullAfter) : 1.0f;
    // ease out: quick at first, settling into full
    const float eased = 1.0f - (1.0f - byTime) * (1.0f - byTime);
    _shown = std::max(value, eased);
    if (engine::Image* fill = m_fill.Get()) fill->SetFillAmount(_shown);
}

}  // namespace Pelto
