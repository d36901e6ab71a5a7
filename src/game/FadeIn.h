#pragma once
// A picture that fades in over a moment each time it is shown (the finish scenery comes in softly
// rather than in one frame).
#include "engine/core/Component.h"

namespace Pelto {

class FadeIn : public engine::Component {
public:
    float m_seconds = 1.2f;

    void OnEnable() override;
    void Update() override;

private:
    void _Apply();

    float _time = 0;
};

}  // namespace Pelto
