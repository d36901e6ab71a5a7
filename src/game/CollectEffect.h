#pragma once
// Moves its object in a straight line at a constant speed onto a target object and hides it there.
// It adds no gold itself; nothing in the game gives it a target yet.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace Pelto {

class CollectEffect : public engine::Component {
public:
    static constexpr float kArriveDistance = 0.5f;  // world units

    // The object to travel to; without one the component does nothing.
    void SetGoldObj(engine::SceneObject* target);
    // Finished: deactivates the own object.
    void AddGold();

    bool isCollectFinish() const { return _isCollectFinish; }

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::SceneObject> goldObj;
    bool _isCollectFinish = false;
    float speed = 120.0f;
    engine::Vec3 tempVec{0, 0, 0};
};

}  // namespace Pelto
