/*
 * Flies its object to a target on each Update, then marks itself finished and switches the object
 * off.
 */
#include "game/CollectEffect.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Pelto {

void CollectEffect::SetGoldObj(engine::SceneObject* target) { goldObj = engine::Ref<engine::SceneObject>(target); }

void CollectEffect::AddGold() {
    _isCollectFinish = true;
    sceneObject().SetActive(false);
}

void CollectEffect::Start() { _isCollectFinish = false; }

void CollectEffect::Update() {
    if (_isCollectFinish) return;
    engine::SceneObject* target = goldObj.Get();
    if (!target) return;
    const engine::Vec3 to = target->transform().position();
    const engine::Vec3 from = transform().position();
    // Arrival is judged in x and y only, because the object's own z is pinned below.
    const engine::Vec2 gap = to.xy() - from.xy();
    const float distance = gap.Length();
    if (distance < kArriveDistance) {
        AddGold();
        return;
    }
    // Straight at the target, never past it.
    const float step = speed * engine::Time::deltaTime();
    const engine::Vec3 delta = to - from;
    const float length = delta.Length();
    // At 120 units a second, a 0.02 second frame moves it 2.4 units. A shorter gap lands exactly
    // on the target, which also avoids dividing by a zero length.
    transform().SetPosition(length <= step || length <= 0 ? to : from + delta * (step / length));
    tempVec = transform().localPosition();
    tempVec.z = -1;
    transform().SetLocalPosition(tempVec);
}

}  // namespace Pelto
