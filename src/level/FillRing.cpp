/*
 * Reads the source image's fill on enabling and at each update, converts it to a number of lit
 * segments and touches the renderers only when that number changes.
 */
#include "level/FillRing.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

#include <cmath>

namespace Pelto {

int FillRing::LitFor(float fill, int count) {
    // The negated test also catches NaN, which lights nothing.
    if (!(fill > 0) || count <= 0) return 0;
    if (fill >= 1) return count;
    // Halves round up: 0.5 of 5 segments is 2.5, so 3 light.
    return static_cast<int>(std::lround(fill * static_cast<float>(count)));
}

void FillRing::OnEnable() {
    // No count equals -1, so the next _Show sets each segment afresh.
    _lit = -1;
    _Show();
}

void FillRing::Update() { _Show(); }

void FillRing::_Show() {
    const engine::Image* source = m_source.Get();
    const int lit = LitFor(source ? source->fillAmount() : 0.0f, static_cast<int>(m_segments.size()));
    if (lit == _lit) return;
    _lit = lit;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        if (engine::SpriteRenderer* segment = m_segments[i].Get()) segment->SetEnabled(static_cast<int>(i) < lit);
    }
}

}  // namespace Pelto
