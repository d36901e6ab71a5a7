#pragma once
// A switch's icon that shows its state: the "on" picture while the switch is on, the struck-through
// "off" picture while it is off.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
class Toggle;
}  // namespace engine

namespace Pelto {

class SwitchIcon : public engine::Component {
public:
    engine::Ref<engine::Toggle> m_toggle;
    engine::Ref<engine::Image> m_icon;
    engine::SpritePtr m_on, m_off;

    // The picture shown: "on", "off", or "" before the first frame.
    const char* shown() const { return _shown < 0 ? "" : (_shown ? "on" : "off"); }

    void OnEnable() override { _shown = -1; }
    void Update() override;

private:
    int _shown = -1;  // the state shown: 1 on, 0 off, -1 not yet
};

}  // namespace Pelto
