#pragma once
// The player's bird. The game manager spawns one per run and drives it through OnSpawn, SetState,
// EnterBurst and Follow; everything else it does by itself: it flies in to the play position, hangs
// at a fixed distance behind the camera, rises for a moment whenever a called bird settles, holds its
// height and then sinks; it dies on an obstacle straight ahead or in the kill zone, frees the caged
// birds it touches and sets off both stages of the finish.
//
// It never moves itself sideways during play: Follow sets its x from the camera. Vertical motion is
// set on the transform (fly-in, rise) or left to the body (sinking under gravity).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class AudioSource;
class BoxCollider2D;
class Rigidbody2D;
class SceneObject;
class Transform;
}  // namespace engine

namespace Pelto {

class MainBird : public engine::Component {
public:
    enum class EState { None = 0, Fly = 1, Stay = 2, Fall = 3, Up = 4, Burst = 5, Dead = 6, Pass = 7 };

    EState _state = EState::None;
    engine::Ref<engine::SceneObject> m_mainBirdFPS;  // the skill effect child, inactive until cast
    float flyStayTime = 3.0f;                        // seconds of Stay before sinking
    float flyUpTime = 0.5f;                          // seconds of one rise
    float flyUpSpeed = 0.6f;                         // rise: × 3 units/s; fly-in: × 0.5 units per tick

    // ---- called by the game manager
    // Remembers where the fly-in ends and starts it.
    void OnSpawn(engine::Transform& endpoint);
    // Stay, Fall, or Up (Up only while the manager's falling flag is clear); others do nothing.
    void SetState(EState state);
    // Activates the skill effect; the bird's state does not change.
    void EnterBurst();
    // Keeps the bird's x at its distance behind the camera.
    void Follow();
    void EnterStateFall();
    // Kills the bird, once.
    void OnDead();
    // The dead look of the skin in use; the argument is not read.
    void SetIcon(const std::string& iconPath);

    EState state() const { return _state; }
    // Seconds left of the current hold (meaningful in Stay).
    float stayTimeRemain() const { return _flyStayTimeRemain; }

    // ---- engine hooks
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(engine::SceneObject& other) override;
    void OnCollisionStay(engine::SceneObject& other) override;
    void OnTriggerEnter(engine::SceneObject& other) override;

private:
    bool _IsPastPlay() const;
    void _EnterStateFly();
    void _EnterStateStay();
    void _EnterStateUp();
    void _EnterPass();
    void _DoFly();
    void _DoStay();
    void _DoFall();
    void _DoUp();
    void _DoRay();
    void _CheckYmax();
    void _StopSkill();
    void _FallBody();

    float _flyStayTimeRemain = 0;
    float _flyUpRemainTime = 0;
    engine::Ref<engine::Rigidbody2D> _rigidbody2d;
    engine::Ref<engine::BoxCollider2D> _boxCollider2d;
    engine::Vec3 _endpoint{0, 0, 0};
    engine::Ref<engine::AudioSource> _audioSource;
    float _xOfMainCameraPos = 0;
    bool _canUp = true;
};

// The readable name of a state ("Stay").
const char* ToString(MainBird::EState state);

}  // namespace Pelto
