/*
 * Drives the player's bird as a state machine: it flies in to an end point, holds its height for a
 * while, falls, rises when told to, and ends in Dead or Pass. Update runs the frame steps in a
 * fixed order, and the steps for flying, holding, falling and rising return at once unless their
 * state is current. The entry methods set the state together with the body settings it needs and,
 * for most states, the camera's, so a state should be changed through them. Others ask for a
 * change with SetState, and the bird tells the game manager when play starts, is lost or reaches
 * the finish.
 */
#include "birds/MainBird.h"

#include "audio/AudioMgr.h"
#include "birds/BirdTemplate.h"
#include "birds/MainBirdFPS.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundation/GameSettings.h"
#include "game/GameMgr.h"
#include "game/MainCameraController.h"
#include "game/PlayerData.h"

namespace Pelto {
namespace {

using Body = engine::Rigidbody2D;

constexpr float kRayAhead = 0.5f;    // an "Enemy" this close straight ahead kills
constexpr float kRayAbove = 1.0f;    // an "Enemy" this close straight above stops the rise
constexpr float kTopZoneNear = 2.0f;  // no rise this close to the top zone
constexpr float kArrived = 0.1f;     // the fly-in ends this close to its end point

void CameraState(MainCameraController::EState state) {
    if (MainCameraController* c = MainCameraController::Instance.Get()) c->ChangeState(state);
}

// Leaves z out: the fly-in puts the bird at z 1, and an end point at another depth would otherwise
// never count as reached.
float PlaneDistance(engine::Vec3 a, engine::Vec3 b) { return (a.xy() - b.xy()).Length(); }

// Frees a caged bird the player's bird touched.
void FreeCagedBird(engine::SceneObject& cage) {
    if (auto* bird = cage.GetComponent<BirdTemplate>()) bird->DoFly();
}

// Ends the skill effect if it runs.
void StopSkillEffect(engine::SceneObject* effect) {
    if (!effect) return;
    if (auto* skill = effect->GetComponent<MainBirdFPS>()) skill->StopFPS();
}

}  // namespace

const char* ToString(MainBird::EState state) {
    switch (state) {
        case MainBird::EState::None: return "None";
        case MainBird::EState::Fly: return "Fly";
        case MainBird::EState::Stay: return "Stay";
        case MainBird::EState::Fall: return "Fall";
        case MainBird::EState::Up: return "Up";
        case MainBird::EState::Burst: return "Burst";
        case MainBird::EState::Dead: return "Dead";
        case MainBird::EState::Pass: return "Pass";
    }
    // Reached only by a value outside the enum. Without a default label, a compiler can warn when
    // a new state has no name here.
    return "None";
}

// ---- engine hooks

void MainBird::Awake() {
    _rigidbody2d = sceneObject().GetComponent<Body>();
    _boxCollider2d = sceneObject().GetComponent<engine::BoxCollider2D>();
    _audioSource = sceneObject().GetComponent<engine::AudioSource>();
}

void MainBird::Start() {
    if (Body* body = _rigidbody2d.Get()) body->SetGravityScale(0);
}

// The order matters. A hold that runs out in _DoStay is already a fall for _DoFall in the same
// frame, while _DoUp goes by the _canUp that _CheckYmax left in the frame before. The last two
// steps run in every state.
void MainBird::Update() {
    _DoFly();
    _DoStay();
    _DoFall();
    _DoUp();
    _DoRay();
    _CheckYmax();
}

// ---- calls from the game manager

void MainBird::OnSpawn(engine::Transform& endpoint) {
    // The position is copied, so moving the end point later does not redirect the flight.
    _endpoint = endpoint.position();
    _EnterStateFly();
}

// A dead bird or one at the finish is past play: a called bird that settles or is dropped after the
// death (a call just before it) must not lift it back into a rise with a solid collider.
bool MainBird::_IsPastPlay() const { return _state == EState::Dead || _state == EState::Pass; }

void MainBird::SetState(EState state) {
    if (_IsPastPlay()) return;
    switch (state) {
        case EState::Stay:
            _EnterStateStay();
            break;
        case EState::Fall:
            EnterStateFall();
            break;
        case EState::Up:
            // While the manager reports a fall the request is dropped and the current state stays.
            if (!GameMgr::Instance()->IsMainBirdFall()) _EnterStateUp();
            break;
        // The remaining states cannot be requested from outside; they are entered by the bird's
        // own methods or not at all.
        default:
            break;
    }
}

void MainBird::EnterBurst() {
    // Only shows the effect's object; the bird's state is left alone.
    if (m_mainBirdFPS) m_mainBirdFPS->SetActive(true);
}

void MainBird::Follow() {
    const GameMgr* mgr = GameMgr::Instance();
    if (!mgr->m_MainCamera) return;
    const engine::Vec3 p = transform().position();
    // Keeps the distance to the camera that _EnterStateStay recorded, changing x alone. If the
    // camera was at 10 and the bird at 7, the distance is 3, and a camera at 12 puts the bird at
    // 9.
    transform().SetPosition({mgr->m_MainCamera->transform().position().x - _xOfMainCameraPos, p.y, p.z});
}

// ---- state entries

void MainBird::_EnterStateFly() {
    _state = EState::Fly;
    if (Body* body = _rigidbody2d.Get()) body->SetGravityScale(0);
}

void MainBird::_EnterStateStay() {
    _state = EState::Stay;
    // Each entry grants the full hold again, also when the bird is already in Stay.
    _flyStayTimeRemain = flyStayTime;
    if (Body* body = _rigidbody2d.Get()) {
        body->SetGravityScale(0);
        body->SetFreezeRotation(true);
    }
    if (auto* collider = _boxCollider2d.Get()) collider->SetIsTrigger(false);
    const GameMgr* mgr = GameMgr::Instance();
    if (mgr->m_MainCamera) _xOfMainCameraPos = mgr->m_MainCamera->transform().position().x - transform().position().x;
    // Freezing y keeps the bird at its height during the hold, while x stays free.
    if (Body* body = _rigidbody2d.Get()) body->SetConstraints(Body::FreezePositionY | Body::FreezeRotation);
    CameraState(MainCameraController::EState::None);
}

void MainBird::_EnterStateUp() {
    _state = EState::Up;
    if (Body* body = _rigidbody2d.Get()) {
        body->SetGravityScale(0);
        // The body's y stays frozen in the rise too, because _DoUp moves the transform itself.
        body->SetConstraints(Body::FreezePositionY | Body::FreezeRotation);
    }
    _flyUpRemainTime = flyUpTime;
    CameraState(MainCameraController::EState::Up);
}

// Shared by the fall and the death. The last call decides the constraints: position is released so
// that gravity can pull the bird down, and rotation stays locked.
void MainBird::_FallBody() {
    if (Body* body = _rigidbody2d.Get()) {
        body->SetGravityScale(0.5f);
        body->SetFreezeRotation(false);
        body->SetConstraints(Body::None);
        body->SetConstraints(Body::FreezeRotation);
    }
}

void MainBird::EnterStateFall() {
    _state = EState::Fall;
    _FallBody();
    CameraState(MainCameraController::EState::Down);
}

void MainBird::_EnterPass() {
    // A dead bird cannot pass, and a second finish contact does not set the body up again.
    if (_IsPastPlay()) return;
    _state = EState::Pass;
    if (Body* body = _rigidbody2d.Get()) {
        body->SetGravityScale(0.4f);
        // With x frozen and y released, the bird drops straight down at the finish.
        body->SetConstraints(Body::FreezePositionX | Body::FreezeRotation);
    }
}

// ---- frame steps

void MainBird::_DoFly() {
    if (_state != EState::Fly) return;
    const engine::Vec3 p = transform().position();
    const engine::Vec2 to = _endpoint.xy() - p.xy();
    const float dist = to.Length();
    const float step = flyUpSpeed * 0.5f;
    // Lands exactly on the end point once it is within one step, so the bird cannot overshoot. At
    // distance 3 with step 2 it covers two thirds of the way, then snaps over the last 1. The zero
    // test keeps the division from ever seeing a distance of 0.
    const engine::Vec2 next = dist <= step || dist == 0 ? _endpoint.xy() : p.xy() + to * (step / dist);
    transform().SetPosition({next.x, next.y, 1});
    if (PlaneDistance(transform().position(), _endpoint) <= kArrived) {
        GameMgr::Instance()->EnterState(GameMgr::EState::Playing);
        // _DoStay runs right after this in the same Update, so this frame's time already counts
        // against the hold.
        _EnterStateStay();
    }
}

void MainBird::_DoStay() {
    if (_state != EState::Stay) return;
    _flyStayTimeRemain -= engine::Time::deltaTime();
    // Entering Stay again before the time runs out refills it and so puts off the fall.
    if (_flyStayTimeRemain <= 0) EnterStateFall();
}

void MainBird::_DoFall() {
    if (_state != EState::Fall) return;
    // Asked again every frame, so a camera state set elsewhere during the fall does not last.
    CameraState(MainCameraController::EState::Down);
}

void MainBird::_DoUp() {
    if (_state != EState::Up) return;
    // The time runs down even while _canUp is false, so a blocked rise still ends on time in a new
    // hold.
    _flyUpRemainTime -= engine::Time::deltaTime();
    if (_flyUpRemainTime <= 0) {
        _EnterStateStay();
        return;
    }
    if (!_canUp) return;
    const engine::Vec3 p = transform().position();
    // Rises at three times flyUpSpeed per second: with a speed of 2 and a frame of 0.02 s, that is
    // 0.12 units.
    transform().SetPosition({p.x, p.y + flyUpSpeed * engine::Time::deltaTime() * 3.0f, p.z});
    CameraState(MainCameraController::EState::Up);
}

void MainBird::_DoRay() {
    const engine::Vec3 p = transform().position();
    // Checked in every state, the fly-in included; once the bird is dead or past the finish,
    // OnDead returns at once.
    if (engine::Physics2D::Raycast(p.xy(), {1, 0}, kRayAhead, engine::Layers::Mask("Enemy"))) OnDead();
}

void MainBird::_CheckYmax() {
    const GameMgr* mgr = GameMgr::Instance();
    const engine::Vec3 p = transform().position();
    // Measured between the two positions in the plane, not as a height, so a bird level with the
    // zone but 3 units to its side is not stopped by this test.
    if (mgr->m_TopZone && PlaneDistance(p, mgr->m_TopZone->transform().position()) < kTopZoneNear) {
        _canUp = false;
        return;
    }
    // Recomputed every frame, so the rise goes on as soon as the way above is clear.
    _canUp = !engine::Physics2D::Raycast(p.xy(), {0, 1}, kRayAbove, engine::Layers::Mask("Enemy"));
}

// ---- death

void MainBird::OnDead() {
    if (_IsPastPlay()) return;  // dies once, and never after the finish
    // Set before the manager hears of the death below, so that any SetState coming back from there
    // is already refused.
    _state = EState::Dead;
    SetIcon("");
    _FallBody();
    // The dead bird falls away through everything. Solid, its turned box would reach into nest 0, which
    // is put back under it every frame, and each step would push it up: the stack would carry it off.
    if (auto* collider = _boxCollider2d.Get()) collider->SetIsTrigger(true);
    CameraState(MainCameraController::EState::Down);
    if (Body* body = _rigidbody2d.Get()) body->AddRelativeForce({-50, -20});
    transform().SetLocalRotation(engine::Rotation::AboutZ(engine::Random::Range(-180.0f, 180.0f)));
    _StopSkill();
    GameMgr::Instance()->EnterState(GameMgr::EState::Over);
    if (engine::AudioSource* source = _audioSource.Get()) {
        // Plays on the bird's own source, so the volume has to follow the sound switch here, and
        // AudioMgr's effect tally does not include it.
        source->SetVolume(Mornel::GameSettings::app.enableSound() ? 1.0f : 0.0f);
        source->SetClip(AudioMgr::Instance()->GetAudio("Dead"));
        source->Play();
    }
}

// The path is ignored; the sprite is looked up by the bird in use. Without an entry for it the old
// sprite stays, but "Normal" is hidden and the size changes all the same.
void MainBird::SetIcon(const std::string& /*iconPath*/) {
    if (engine::SceneObject* normal = sceneObject().Find("Normal")) normal->SetActive(false);
    auto* renderer = sceneObject().GetComponent<engine::SpriteRenderer>();
    if (!renderer) return;
    const auto& dead = GameMgr::Instance()->m_mainBirdDeadSprites;
    if (const engine::SpritePtr* sprite = dead.Find(PlayerData::Instance().curUseBird)) renderer->SetSprite(*sprite);
    renderer->SetSize({1.5f, 1.75f});
}

void MainBird::_StopSkill() { StopSkillEffect(m_mainBirdFPS.Get()); }

// ---- contacts

void MainBird::OnCollisionEnter(engine::SceneObject& other) {
    if (other.CompareTag("CalledBird")) {
        GameMgr::Instance()->UpdateIntoedBirdsPostion();
    } else if (other.CompareTag("Pass2")) {
        if (_state == EState::Dead) return;  // a dead bird falling onto the finish finishes nothing
        // The bird enters Pass before the manager does, so a SetState made by the manager in
        // response has no effect. On a repeated contact this call does nothing, yet the manager is
        // told again.
        _EnterPass();
        GameMgr::Instance()->EnterState(GameMgr::EState::Pass);
    } else if (other.CompareTag("BirdTemplate")) {
        FreeCagedBird(other);
    }
}

void MainBird::OnCollisionStay(engine::SceneObject& other) {
    // Repeated for as long as the contact lasts, not just at the first touch.
    if (other.CompareTag("CalledBird")) GameMgr::Instance()->UpdateIntoedBirdsPostion();
}

void MainBird::OnTriggerEnter(engine::SceneObject& other) {
    if (other.CompareTag("KillZone")) {
        OnDead();
    } else if (other.CompareTag("Pass1")) {
        // This trigger leaves the bird's state alone; play ends later, at the "Pass2" contact.
        GameMgr::Instance()->ChangeKillZone();
        _StopSkill();
    }
}

}  // namespace Pelto
