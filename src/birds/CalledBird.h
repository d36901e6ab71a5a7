#pragma once
// A called bird: it appears on the edge of the view, flies to its nest under the player's bird and
// settles there; settled birds form the stack (nest 0 directly under the player's bird, higher
// numbers further down) and are put back onto their nests every frame. The game manager keeps the
// list of settled birds and decides who leaves; this is the bird's side.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine {
class BoxCollider2D;
class Rigidbody2D;
class SceneObject;
}  // namespace engine

namespace Pelto {

class CalledBird : public engine::Component {
public:
    enum class EState { None = 0, Fly = 1, Stay = 2, keepY = 3, Go = 4, Dead = 5, Pass = 6, Leave = 7 };

    // The nest the bird sits in once settled; −1 after _SetFree.
    int intoNestIndex() const { return _intoNestIndex; }

    engine::Template m_GoldFly;   // the coin spawned when the bird is cashed in
    float spawnFlySpeed = 30.0f;  // world units per second, flight to the nest
    EState _state = EState::None;

    // ---- called by the game manager
    // Places the bird on the edge of the view around the player's bird and starts its flight.
    void OnSpawn(int targetNestIndex);
    // Moves a settled bird to nest `index`.
    void SetIntoNestIndex(int index);
    // The player drops this bird: it leaves the list and falls away.
    void Outo();
    void OnLeave();
    void OnEnterNone() { _state = EState::None; }
    // Cashes the bird in at the finish; `isPass` for the last bird.
    void FlyToGold(bool isPass);

    // ---- free flight (no caller in the game)
    void BurstMove(bool negtive);
    void GoBack();
    void GoAway();

    EState state() const { return _state; }
    int targetNestIndex() const { return _targetNestIndex; }

    // ---- engine hooks
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(engine::SceneObject& other) override;

private:
    void EnterStateFly();
    void Into();
    void EnterStateStay();
    void _enterStateKeepY();
    void EnterStateGo();
    void _EnterStateLeave();
    void _EnterStateDead();
    void _EnterPass(bool isPass);
    void _SetFree();
    engine::Vec3 _CalcTargetNestPos(int nestIndex) const;
    void Follow();
    engine::Vec2 World2UI(engine::Vec3 worldPos) const;
    void _DoFly();
    void _DoStay();
    void _DoKeepY();
    void _DoPass();
    void _DoLeave();
    void SetTrigger(bool trigger);

    int _intoNestIndex = 0;
    int _targetNestIndex = 0;
    engine::Ref<engine::Rigidbody2D> _rigidbody2d;
    engine::Ref<engine::BoxCollider2D> _boxCollider2d;
    engine::Vec3 keepPos{0, 0, 0};
    engine::Vec3 _flyVec{0, 0, 0};
    engine::Vec3 _targetNestPos{0, 0, 0};
};

// The readable name of a state ("keepY").
const char* ToString(CalledBird::EState state);

}  // namespace Pelto
