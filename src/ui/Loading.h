#pragma once
// The loading screen: loads the game scene in the background behind a progress bar and switches to
// it once loaded. It looks at the load at once and then after every wait of real time; the bar moves
// once per look, and is full at the look that lets the game scene in.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RealtimeWait.h"

#include <memory>

namespace engine {
class AsyncOperation;
class Slider;
}  // namespace engine

namespace Pelto {

class Loading : public engine::Component {
public:
    // ---- set up in the scene
    engine::Ref<engine::Slider> m_loadingSlider;
    float m_waitTimeSecs = 1.5f;  // real seconds between two looks at the load

    // Begins loading `sceneIndex` with its activation held, and looks at it for the first time.
    void StartLoading(int sceneIndex);

    // The running load, or nullptr.
    const engine::AsyncOperation* operation() const { return _ao.get(); }

    // Starts loading the game scene (build index 1).
    void Start() override;
    void Update() override;

private:
    enum class Step { Idle, Look, Wait, Done };
    void _Run();
    void _SetBar(float value);

    std::shared_ptr<engine::AsyncOperation> _ao;
    engine::RealtimeWait _wait;
    Step _step = Step::Idle;
};

}  // namespace Pelto
