#include "ui/LoadingBarLook.h"

#include "engine/core/World.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "ui/Loading.h"

#include <algorithm>

namespace Pelto {
namespace {
// The engine holds a load with held activation at this progress once it is done.
constexpr float kLoaded = 0.9f;
}  // namespace

void LoadingBarLook::Update() {
    const Loading* loading = m_loading.Get();
    const engine::AsyncOperation* load = loading ? loading->operation() : nullptr;
    const float progress = load ? load->progress() : 0.0f;
    const float target = progress >= kLoaded ? 1.0f : progress;
    const float step = m_fillTime > 0 ? engine::Time::unscaledDeltaTime() / m_fillTime : 1.0f;
    _shown = std::min(target, _shown + step);
    if (engine::Image* fill = m_fill.Get()) fill->SetFillAmount(_shown);
}

}  // namespace Pelto
