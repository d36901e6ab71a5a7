#pragma once
// The lightning skill on the player's bird: a child object, inactive except while the skill runs.
// Activating it starts ten seconds of lightning (particles, sounds, a progress image filling up);
// every caged bird its particles hit breaks free. At the end, or on death or the first finish
// marker, it stops: the camera speed returns to 1 and the object is deactivated.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class AudioSource;
class Image;
class ParticleEffect;
}  // namespace engine

namespace Pelto {

class MainBirdFPS : public engine::Component {
public:
    static constexpr const char* kShandian = "shandian";
    static constexpr float kSoundVolume = 0.3f;

    // ---- set up in the scene
    engine::Ref<engine::Image> _pressImg;  // fills with the elapsed part of the skill

    // ---- commands
    // Starts the skill; run by the enable hook.
    void StartFPS();
    // Stops the skill, resets the camera speed and deactivates the effect object. Safe when not running.
    void StopFPS();

    // ---- queries
    bool isRunning() const { return _isRuning; }
    float useTime() const { return _useTime; }
    float keepTime() const { return _keepTime; }

    // ---- engine hooks
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // A particle of the own effect hit `other`: a caged bird breaks free.
    void OnParticleCollision(engine::SceneObject& other) override;

private:
    void ToggleAudio(bool open);

    std::vector<engine::Ref<engine::AudioSource>> _audioSourceList;
    float _keepTime = 10.0f;
    float _useTime = 0;
    engine::Ref<engine::ParticleEffect> _shandian;
    bool _isRuning = false;
};

}  // namespace Pelto
