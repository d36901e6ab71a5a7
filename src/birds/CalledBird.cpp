/*
 * Flies a bird to a nest beside the main bird, keeps it there and later sends it off, as a state
 * machine held in _state. OnSpawn starts Fly, and Into turns it to Stay, which alternates with
 * keepY while the main bird falls. Outo, a hit on an enemy, OnLeave and FlyToGold each end this
 * with a state of their own and book the object's removal. GameMgr supplies the nest index and the
 * main bird, and hears of arrivals through OnInto and of some departures through OnOuto.
 */
#include "birds/CalledBird.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/GameMgr.h"
#include "game/GoldFly.h"
#include "game/Helper.h"
#include "ui/UICanvas.h"

namespace Pelto {
namespace {

using Body = engine::Rigidbody2D;

constexpr float kSettleDistance = 3.0f;  // horizontal distance to the nest at which the bird settles

// Steps in the plane only and returns z as 1 whatever the inputs hold. From (0, 0) to (30, 40)
// with maxStep 5 the length is 50, the factor 0.1 and the result (3, 4). Once the rest is no
// longer than a step it lands exactly on the target, so it can't overshoot.
engine::Vec3 MoveTowards(engine::Vec3 from, engine::Vec3 to, float maxStep) {
    const engine::Vec2 d = to.xy() - from.xy();
    const float len = d.Length();
    const engine::Vec2 next = len <= maxStep || len == 0 ? to.xy() : from.xy() + d * (maxStep / len);
    return {next.x, next.y, 1};
}

// A coin for the cashed-in bird, flying from `at` (a point of the panel switcher's root) to the HUD.
void SpawnGoldCoin(const engine::Template& coin, engine::Vec2 at, bool isPass) {
    engine::SceneObject* copy = engine::World::Get().Spawn(coin);
    if (!copy) return;
    copy->SetParent(&UICanvas::Instance()->sceneObject(), true);
    copy->transform().SetLocalScale({1, 1, 1});
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&copy->transform())) rect->SetAnchoredPosition(at);
    // A coin without a GoldFly still appears; only the two flags are left out.
    if (auto* gold = copy->GetComponent<GoldFly>()) {
        gold->needAddGold = false;
        gold->isPass = isPass;
    }
}

}  // namespace

// The switch has no default, so a compiler can warn when a new state lacks a case; the last return
// covers values outside the enum.
const char* ToString(CalledBird::EState state) {
    switch (state) {
        case CalledBird::EState::None: return "None";
        case CalledBird::EState::Fly: return "Fly";
        case CalledBird::EState::Stay: return "Stay";
        case CalledBird::EState::keepY: return "keepY";
        case CalledBird::EState::Go: return "Go";
        case CalledBird::EState::Dead: return "Dead";
        case CalledBird::EState::Pass: return "Pass";
        case CalledBird::EState::Leave: return "Leave";
    }
    return "None";
}

// ---- engine hooks

void CalledBird::Awake() {
    _rigidbody2d = sceneObject().GetComponent<Body>();
    _boxCollider2d = sceneObject().GetComponent<engine::BoxCollider2D>();
}

void CalledBird::Start() {
    // The flight sets the position directly, and gravity would pull against it.
    if (Body* body = _rigidbody2d.Get()) body->SetGravityScale(0);
}

// Each step returns unless its state is current. The order lets a bird that settles in _DoFly run
// _DoStay in the same frame, while a return from keepY to Stay waits for the next frame.
void CalledBird::Update() {
    _DoFly();
    _DoStay();
    _DoKeepY();
    _DoPass();
    _DoLeave();
}

void CalledBird::SetTrigger(bool trigger) {
    if (auto* collider = _boxCollider2d.Get()) collider->SetIsTrigger(trigger);
}

engine::Vec3 CalledBird::_CalcTargetNestPos(int nestIndex) const {
    const engine::SceneObject* bird = GameMgr::Instance()->theBird();
    // Without a main bird the target is the bird's own position, so a bird in flight is at
    // distance 0 and settles where it is.
    if (!bird) return transform().position();
    return Helper::CalcTargetNestPos(nestIndex, bird->transform(), transform());
}

// ---- spawn and flight

void CalledBird::OnSpawn(int targetNestIndex) {
    const engine::Camera* cam = engine::Camera::main();
    const engine::Vec3 o = cam ? Helper::RandOutof2D(*cam) : engine::Vec3{};
    const engine::SceneObject* bird = GameMgr::Instance()->theBird();
    const engine::Vec3 p = bird ? bird->transform().position() : engine::Vec3{};
    // The random point serves as an offset from the main bird in x and y; z comes from it alone.
    transform().SetPosition({p.x + o.x, p.y + o.y, o.z});
    // A bird starting to the right of the main bird has to fly left, so it is turned round.
    if (transform().position().x > p.x) transform().SetLocalRotation(engine::Rotation::HalfTurnY());
    _targetNestIndex = targetNestIndex;
    // Helper is given this transform, so the start position has to be set before.
    _targetNestPos = _CalcTargetNestPos(targetNestIndex);
    EnterStateFly();
}

void CalledBird::EnterStateFly() { _state = EState::Fly; }

void CalledBird::_DoFly() {
    if (_state != EState::Fly) return;
    GameMgr* mgr = GameMgr::Instance();
    // The target changes when its nest has been taken or when the manager now offers another one;
    // the target point is worked out again only then.
    if (mgr->IsNestOccupyed(_targetNestIndex) || mgr->NewNestIndex() != _targetNestIndex) {
        _targetNestIndex = mgr->NewNestIndex();
        engine::Log::Info("小鸟切换巢点{}", _targetNestIndex);
        _targetNestPos = _CalcTargetNestPos(_targetNestIndex);
    }
    transform().SetPosition(MoveTowards(transform().position(), _targetNestPos, spawnFlySpeed * engine::Time::deltaTime()));
    // Only x counts: with the target at x 10, a bird at x 7.5 is 2.5 away and settles, whatever
    // its height, and Into moves it the rest of the way.
    if (std::fabs(transform().position().x - _targetNestPos.x) <= kSettleDistance) Into();
}

void CalledBird::Into() {
    // The manager is told first, while the nest is still in _targetNestIndex; after that the index
    // moves to _intoNestIndex and the target becomes -1.
    GameMgr::Instance()->OnInto(*this);
    transform().SetPosition(_targetNestPos);
    _intoNestIndex = _targetNestIndex;
    _targetNestIndex = -1;
    // Undoes the half turn that OnSpawn may have given.
    transform().SetLocalRotation(engine::Rotation::Identity());
    SetTrigger(false);
    engine::Log::Info("小鸟入巢{}", _intoNestIndex);
    EnterStateStay();
}

// ---- settled

void CalledBird::EnterStateStay() {
    _state = EState::Stay;
    if (Body* body = _rigidbody2d.Get()) {
        body->SetGravityScale(0);
        body->SetFreezeRotation(true);
        // The body leaves y free, but Follow or _DoKeepY sets the position every frame while the
        // bird is settled.
        body->SetConstraints(Body::FreezePositionX | Body::FreezeRotation);
    }
}

void CalledBird::_DoStay() {
    if (_state != EState::Stay) return;
    if (GameMgr::Instance()->IsMainBirdFall()) {
        _enterStateKeepY();
    } else {
        Follow();
    }
}

void CalledBird::Follow() { transform().SetPosition(_CalcTargetNestPos(_intoNestIndex)); }

void CalledBird::_enterStateKeepY() {
    // Taken once on entry, since _DoKeepY holds this height for the whole fall.
    keepPos = transform().position();
    _state = EState::keepY;
}

void CalledBird::_DoKeepY() {
    if (_state != EState::keepY) return;
    GameMgr* mgr = GameMgr::Instance();
    if (!mgr->IsMainBirdFall()) {
        // Goes through the full entry so that gravity and constraints are set again.
        EnterStateStay();
        return;
    }
    const engine::SceneObject* bird = mgr->theBird();
    const engine::Vec3 p = transform().position();
    // With the main bird at (12, 3) and a kept height of 5, the bird goes to (12, 5).
    transform().SetPosition({bird ? bird->transform().position().x : p.x, keepPos.y, p.z});
}

void CalledBird::SetIntoNestIndex(int index) {
    // Logged before the assignment, while the old index is still there.
    engine::Log::Info("{} 更新巢位为 {}", _intoNestIndex, index);
    _intoNestIndex = index;
    transform().SetPosition(_CalcTargetNestPos(index));
}

// ---- exits

void CalledBird::Outo() {
    SetTrigger(true);
    GameMgr::Instance()->OnOuto(*this, false);
    engine::World::Get().Destroy(&sceneObject(), 5.0f);
    EnterStateGo();
}

void CalledBird::EnterStateGo() {
    _state = EState::Go;
    if (Body* body = _rigidbody2d.Get()) {
        // Stay froze x, so the constraints have to go before the sideways force can act. Go has no
        // step in Update; physics alone moves the bird until its removal.
        body->SetConstraints(Body::None);
        body->SetGravityScale(0.3f);
        body->AddRelativeForce({150, 0});
    }
}

void CalledBird::OnCollisionEnter(engine::SceneObject& other) {
    if (other.CompareTag("Enemy")) {
        _EnterStateDead();
        GameMgr::Instance()->HandleCallBirdLeave();
    } else if (other.CompareTag("Player")) {
        GameMgr::Instance()->UpdateIntoedBirdsPostion();
    }
}

void CalledBird::_EnterStateDead() {
    // A second enemy contact must not report the departure again or push the bird once more.
    if (_state == EState::Dead) return;
    _state = EState::Dead;
    SetTrigger(true);
    if (Body* body = _rigidbody2d.Get()) {
        body->SetGravityScale(0.3f);
        body->SetFreezeRotation(false);
        body->AddRelativeForce({-10, -5});
    }
    GameMgr::Instance()->OnOuto(*this, false);
    // Angles from 180 to 360 degrees turn the bird's right side into the lower half; 270 points it
    // straight down.
    transform().SetLocalRotation(engine::Rotation::AboutZ(engine::Random::Range(180.0f, 360.0f)));
    engine::World::Get().Destroy(&sceneObject(), 5.0f);
}

void CalledBird::OnLeave() { _EnterStateLeave(); }

void CalledBird::_EnterStateLeave() {
    if (_state == EState::Leave) return;
    _state = EState::Leave;
    float s = -1;
    if (engine::Random::Range(0, 100) <= 50) {
        transform().SetLocalRotation(engine::Rotation::HalfTurnY());
        s = 1;
    }
    const int b = engine::Random::Range(-10, 10);
    _flyVec = {10.0f * s, static_cast<float>(b), 0};
    SetTrigger(true);
    engine::World::Get().Destroy(&sceneObject(), 5.0f);
}

void CalledBird::_DoLeave() {
    if (_state != EState::Leave) return;
    // The x step comes out positive either way, as -10 × -1 and 10 × 1 are both 10, but m also
    // flips y: {-10, 4} moves by (10, -4) per second. The two cases differ by the half turn and
    // the sign of y.
    const float m = _flyVec.x < 0 ? -1.0f : 1.0f;
    transform().Translate(_flyVec * (m * engine::Time::deltaTime()));
}

// ---- cash-in at the finish

void CalledBird::FlyToGold(bool isPass) { _EnterPass(isPass); }

void CalledBird::_EnterPass(bool isPass) {
    // Keeps a repeated call from spawning a second coin.
    if (_state == EState::Pass) return;
    _state = EState::Pass;
    SetTrigger(true);
    // In this state the field holds a direction for _DoPass, not a nest position: {10, 4, 0}
    // doubled gives 20 units per second in x and 8 in y.
    _targetNestPos = {10.0f, static_cast<float>(engine::Random::Range(-10, 10)), 0};
    SpawnGoldCoin(m_GoldFly, World2UI(transform().position()), isPass);
    engine::World::Get().Destroy(&sceneObject(), 2.0f);
}

void CalledBird::_DoPass() {
    if (_state != EState::Pass) return;
    transform().Translate(_targetNestPos * (2.0f * engine::Time::deltaTime()));
}

engine::Vec2 CalledBird::World2UI(engine::Vec3 worldPos) const {
    const engine::Camera* cam = engine::Camera::main();
    auto* root = dynamic_cast<engine::RectTransform*>(&UICanvas::Instance()->transform());
    engine::Vec2 local;
    if (!cam || !root) return local;
    engine::RectTransform::ScreenPointToLocalPointInRectangle(*root, cam->WorldToScreenPoint(worldPos).xy(), local);
    return local;
}

// ---- free flight

void CalledBird::_SetFree() {
    // Detached so that a moving parent no longer carries the bird along.
    sceneObject().SetParent(nullptr);
    SetTrigger(true);
    if (Body* body = _rigidbody2d.Get()) body->SetGravityScale(1);
    _intoNestIndex = -1;
    engine::World::Get().Destroy(&sceneObject(), 6.0f);
}

void CalledBird::BurstMove(bool negtive) {
    float x = static_cast<float>(engine::Random::Range(50, 150));
    const float y = static_cast<float>(engine::Random::Range(-150, 150));
    if (negtive) {
        // Replaces the first draw, so this path takes three numbers from Random instead of two.
        // Either way x is at least 50 in size, while y may be near 0.
        x = static_cast<float>(engine::Random::Range(-150, -50));
        transform().SetLocalRotation(engine::Rotation::HalfTurnY());
    }
    if (Body* body = _rigidbody2d.Get()) body->AddRelativeForce({x, y});
}

void CalledBird::GoBack() {
    // Frees the bird first, so the push acts on a detached bird with gravity on. GoAway does the
    // same with a positive x and no turn.
    _SetFree();
    BurstMove(true);
}

void CalledBird::GoAway() {
    _SetFree();
    BurstMove(false);
}

}  // namespace Pelto
