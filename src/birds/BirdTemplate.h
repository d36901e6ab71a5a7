#pragma once
// A caged bird along the level. It sits in its cage until the player's bird touches it or a skill
// particle hits it; then it breaks free: the cage goes, a burst and a chirp play, a gold coin flies
// from its place on screen to the HUD, and one second later the bird flies off and is removed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace engine {
class AudioSource;
class BoxCollider2D;
class ParticleEffect;
class Rigidbody2D;
class SceneObject;
}  // namespace engine

namespace Pelto {

class BirdTemplate : public engine::Component {
public:
    static constexpr const char* kTag = "BirdTemplate";

    BirdTemplate();

    // ---- set up in the template
    engine::Ref<engine::SceneObject> m_Anim2;  // extra look, shown only for type 3
    engine::Ref<engine::SceneObject> m_Anim3;  // extra look, shown only for type 1
    engine::Template m_GoldFly;                // the coin spawned on breaking free
    // The break-free burst: the particle effect of the child "Bruken", found at creation.
    engine::Ref<engine::ParticleEffect> _brukenObj;

    // ---- commands
    // The type is the cage's index + 1; only 1 and 3 change the look.
    void SetType(int mtype);
    // Breaks the bird free. Repeats every step when called again, coin included.
    void DoFly();
    // The target of "DelayFly": the bird flies off and is removed 5 seconds later.
    void DelayFly();
    // A world point as a local point of the panel switcher's root rectangle.
    engine::Vec2 World2UI(engine::Vec3 worldPos) const;

    // ---- queries
    bool isFlying() const { return _IsFly; }
    engine::Vec3 flyVec() const { return _flyVec; }
    int freeCount() const { return _freeCount; }

    // ---- engine hooks
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Rigidbody2D> _rigidbody;
    engine::Ref<engine::SceneObject> _lockObj;
    engine::Ref<engine::BoxCollider2D> _box2D;
    engine::Vec3 _flyVec{0, 0, 0};
    engine::Ref<engine::AudioSource> _audioSource;
    float _flySpeed = 1.0f;
    bool _IsFly = false;
    int _freeCount = 0;
};

}  // namespace Pelto
