#pragma once
// Frame-by-frame animation of a SpriteRenderer: a controller holds named sequences of sprites at a
// frame rate; the animator plays one of them, switching the renderer's sprite as game time passes.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SpriteRenderer;

struct AnimationState {
    std::string name;
    std::vector<SpritePtr> frames;
    float frameRate = 12;  // frames per second
    bool loop = true;      // otherwise it holds the last frame
};

class AnimatorController {
public:
    AnimatorController() = default;
    // A controller of one looping state, which is also the default.
    AnimatorController(std::string stateName, std::vector<SpritePtr> frames, float frameRate);

    // Adds a state; the first one added is the default unless another is named.
    AnimationState& AddState(std::string name, std::vector<SpritePtr> frames, float frameRate, bool loop = true);
    const AnimationState* Find(std::string_view name) const;
    // The state played when the controller is set: the named default, else the first.
    const AnimationState* defaultState() const;
    void SetDefaultState(std::string name) { _default = std::move(name); }
    const std::vector<AnimationState>& states() const { return _states; }

private:
    std::vector<AnimationState> _states;
    std::string _default;
};

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Sets the controller and plays its default state from the first frame.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return _controller; }
    // The renderer driven: the one set here, else the SpriteRenderer of this object.
    void SetTarget(SpriteRenderer* renderer);
    SpriteRenderer* target() const;

    // Plays the named state from its first frame. Asking for the state already playing changes
    // nothing unless `restart`. An unknown name says so in the log once and keeps the current state.
    void Play(std::string_view state, bool restart = false);
    // The state playing, or nullptr.
    const AnimationState* state() const { return _state; }
    // Index of the frame shown.
    int frame() const { return _frame; }
    // A non-looping state that reached its last frame.
    bool isFinished() const;
    // Playback rate (1 normal; 0 holds the frame).
    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    void Awake() override;
    void Update() override;

private:
    void Show();

    std::shared_ptr<const AnimatorController> _controller;
    const AnimationState* _state = nullptr;
    Ref<SpriteRenderer> _target;
    bool _targetSet = false;
    double _time = 0;  // seconds into the state
    int _frame = 0;
    float _speed = 1;
    std::string _lastUnknown;
};

}  // namespace engine
