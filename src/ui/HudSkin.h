#pragma once
// Around the HUD: the call and drop buttons and the stack count show the bird of the skin in use,
// and the count says how many birds stand in the tower under the player's bird. While some of the
// tower hangs below the view the count stands out: larger, in gold.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Pelto {

class HudSkin : public engine::Component {
public:
    // ---- set up in the scene
    std::vector<engine::Ref<engine::Image>> m_icons;  // each shows the called bird of the skin in use
    engine::Ref<engine::Text> m_stackText;            // "x3"
    engine::Ref<engine::RectTransform> m_stackGroup;  // the count with its bird, enlarged to stand out

    int shownStack() const { return _shownStack; }
    // Settled birds of the tower that hang below the view, as last counted.
    int belowView() const { return _belowView; }

    // ---- engine hooks
    // Each showing: the skin in use (chosen on the title, before the run).
    void OnEnable() override;
    // The count follows the settled birds.
    void Update() override;

private:
    void _StandOut(bool standOut);

    int _shownStack = -1;
    int _belowView = 0;
    bool _standsOut = false;
};

}  // namespace Pelto
