#pragma once
// What killed the player's bird, shown where it happened: when the run ends in a death, the storm
// cloud straight ahead of the bird flashes red for a moment under a shaking spark at the point of
// impact (pictures only: nothing of the course moves); a bird that fell out of the level gets the
// spark where it left the view. The result panel names the cause.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/GameMgr.h"

namespace engine {
class SceneObject;
}

namespace Pelto {

class DeathCue : public engine::Component {
public:
    enum class ECause { None, Cloud, Fall };

    static constexpr float kCueTime = 1.0f;  // seconds the cloud shakes and flashes

    // The cause of the death of this scene's run (None while the bird lives).
    static ECause Cause();
    ECause cause() const { return _cause; }
    // The cloud that killed, while it is there.
    engine::SceneObject* cloud() const { return _cloud.Get(); }
    bool running() const { return _time < kCueTime; }

    // ---- engine hooks
    void Awake() override;
    void Update() override;

private:
    void _OnStateChanged(GameMgr::EState newState);
    void _Finish();

    ECause _cause = ECause::None;
    engine::Ref<engine::SceneObject> _cloud;
    engine::Ref<engine::SceneObject> _mark;
    engine::Vec3 _markAt;
    float _time = kCueTime;
};

const char* ToString(DeathCue::ECause cause);

}  // namespace Pelto
