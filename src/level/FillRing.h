#pragma once
// A radial image fill shown in the world: an image's fill amount (0 to 1) drawn as a ring of sprite
// segments round the object, lit one by one clockwise from the top. It stands in for a UI image whose
// object is not on a canvas (the skill's progress ring rides on the player's bird), so the image keeps
// its fill amount and this component only shows it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Image;
class SpriteRenderer;
}  // namespace engine

namespace Pelto {

class FillRing : public engine::Component {
public:
    // ---- set up in the scene
    engine::Ref<engine::Image> m_source;                        // whose fill amount is shown
    std::vector<engine::Ref<engine::SpriteRenderer>> m_segments;  // clockwise from the top

    // The segments lit for `fill` out of `count`: the nearest whole number, 0 to count.
    static int LitFor(float fill, int count);

    // ---- queries
    int lit() const { return _lit; }

    // ---- engine hooks
    void OnEnable() override;
    void Update() override;

private:
    void _Show();

    int _lit = -1;
};

}  // namespace Pelto
