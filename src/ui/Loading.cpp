/*
 * Runs a background scene load as a small state machine. StartLoading takes the first look, then
 * Update drives _Run, which alternates between Look and Wait until the load is ready and the step
 * becomes Done.
 */
#include "ui/Loading.h"

#include "engine/core/World.h"
#include "engine/ui/Slider.h"

namespace Pelto {
namespace {
// The engine holds a load with held activation at this progress once it is done.
constexpr float kLoaded = 0.9f;
constexpr int kGameScene = 1;
}  // namespace

void Loading::Start() { StartLoading(kGameScene); }

void Loading::StartLoading(int sceneIndex) {
    _ao = engine::World::Get().LoadSceneAsync(sceneIndex);
    // Without an operation the step is left alone, and _Run does nothing while _ao is null.
    if (!_ao) return;
    // Held before the first look; otherwise a quick load could switch scenes before the bar is set
    // to full.
    _ao->SetAllowSceneActivation(false);
    _step = Step::Look;
    _Run();
}

void Loading::Update() { _Run(); }

void Loading::_Run() {
    // A finished wait falls through to the look in the same call, so no extra frame is lost.
    if (_step == Step::Wait) {
        if (!_wait.Done()) return;
        _step = Step::Look;
    }
    if (_step != Step::Look || !_ao) return;
    const float progress = _ao->progress();
    if (progress < kLoaded) {
        _SetBar(progress);
        _wait.Start(m_waitTimeSecs);
        _step = Step::Wait;
        return;
    }
    // The held load stops at 0.9, so full has to be set by hand.
    _SetBar(1);
    _ao->SetAllowSceneActivation(true);
    _step = Step::Done;
}

void Loading::_SetBar(float value) {
    if (engine::Slider* bar = m_loadingSlider.Get()) bar->SetValue(value);
}

}  // namespace Pelto
