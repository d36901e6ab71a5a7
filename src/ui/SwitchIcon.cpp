/*
 * Polls the switch each frame and sets the sprite only when its state differs from the one last
 * shown.
 */
#include "ui/SwitchIcon.h"

#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace Pelto {

void SwitchIcon::Update() {
    const engine::Toggle* toggle = m_toggle.Get();
    engine::Image* icon = m_icon.Get();
    if (!toggle || !icon) return;
    const int on = toggle->isOn() ? 1 : 0;
    if (on == _shown) return;
    _shown = on;
    icon->SetSprite(on ? m_on : m_off);
}

}  // namespace Pelto
