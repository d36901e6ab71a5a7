/*
 * Restarts a timer each time the component is enabled and writes the elapsed share of m_seconds
 * into the sprite's alpha, leaving its other colour channels alone.
 */
#include "game/FadeIn.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

namespace Pelto {

void FadeIn::OnEnable() {
    _time = 0;
    _Apply();
}

void FadeIn::Update() {
    if (_time >= m_seconds) return;
    _time += engine::Time::deltaTime();
    _Apply();
}

void FadeIn::_Apply() {
    auto* renderer = sceneObject().GetComponent<engine::SpriteRenderer>();
    if (!renderer) return;
    const float k = m_seconds > 0 ? std::clamp(_time / m_seconds, 0.0f, 1.0f) : 1.0f;
    engine::Color c = renderer->color();
    // Adding 0.5 rounds to nearest: half way, 127.5 becomes 128.
    c.a = static_cast<decltype(c.a)>(255.0f * k + 0.5f);
    renderer->SetColor(c);
}

}  // namespace Pelto
