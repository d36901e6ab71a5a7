/*
 * Plays a state of a controller by turning elapsed game time into a frame index and handing that
 * frame's sprite to a renderer. Setting a controller or playing another state rewinds time and
 * frame together, then shows the new first frame, if there is one; after that, updates touch the
 * renderer only when the index changes.
 */
#include "engine/render/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

namespace engine {

AnimatorController::AnimatorController(std::string stateName, std::vector<SpritePtr> frames, float frameRate) {
    AddState(std::move(stateName), std::move(frames), frameRate, true);
}

// The reference returned, like the pointers from Find and defaultState, leads into the vector, so
// adding a further state can invalidate it.
AnimationState& AnimatorController::AddState(std::string name, std::vector<SpritePtr> frames, float frameRate,
                                             bool loop) {
    _states.push_back({std::move(name), std::move(frames), frameRate, loop});
    return _states.back();
}

const AnimationState* AnimatorController::Find(std::string_view name) const {
    for (const AnimationState& s : _states) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const AnimationState* AnimatorController::defaultState() const {
    if (!_default.empty()) {
        if (const AnimationState* s = Find(_default)) return s;
    }
    return _states.empty() ? nullptr : &_states.front();
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : _controller(std::move(controller)) {}

void Animator::Awake() {
    // A controller given at construction shows its first frame once the object is in a scene.
    if (_controller && !_state) _state = _controller->defaultState();
    Show();
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    // _state points into the controller, so both are replaced together; the shared pointer held
    // here keeps the state alive.
    _state = _controller ? _controller->defaultState() : nullptr;
    _time = 0;
    _frame = 0;
    Show();
}

void Animator::SetTarget(SpriteRenderer* renderer) {
    _target = Ref<SpriteRenderer>(renderer);
    // The flag tells a chosen target from none: while it is set, target() does not fall back to
    // this object's own renderer. Passing null restores that fallback.
    _targetSet = renderer != nullptr;
    Show();
}

SpriteRenderer* Animator::target() const {
    if (_targetSet) return _target.Get();
    return sceneObject().GetComponent<SpriteRenderer>();
}

void Animator::Play(std::string_view name, bool restart) {
    const AnimationState* next = _controller ? _controller->Find(name) : nullptr;
    if (!next) {
        // Only the latest unknown name is remembered, so the same call repeated every frame logs
        // once, but two alternating names log each time.
        if (_lastUnknown != name) {
            _lastUnknown = std::string(name);
            Log::Warning("animator on {}: no state \"{}\" in its controller", sceneObject().name(), name);
        }
        return;
    }
    if (next == _state && !restart) return;
    _state = next;
    _time = 0;
    _frame = 0;
    Show();
}

bool Animator::isFinished() const {
    return _state && !_state->loop && _frame + 1 >= static_cast<int>(_state->frames.size());
}

void Animator::Update() {
    if (!_state || _state->frames.empty() || _state->frameRate <= 0) return;
    _time += static_cast<double>(Time::deltaTime()) * _speed;
    const int count = static_cast<int>(_state->frames.size());
    // A small allowance so that frame n shows exactly n / rate seconds in, despite rounding.
    long index = static_cast<long>(std::floor(_time * _state->frameRate + 1e-4));
    if (index < 0) index = 0;
    // With 4 frames at 12 per second, 0.5 s gives index 6: a looping state shows frame 2, any
    // other holds its last frame, 3.
    const int frame = _state->loop ? static_cast<int>(index % count) : static_cast<int>(index < count ? index : count - 1);
    if (frame != _frame) {
        _frame = frame;
        Show();
    }
}

void Animator::Show() {
    if (!_state || _state->frames.empty()) return;
    if (SpriteRenderer* renderer = target()) renderer->SetSprite(_state->frames[static_cast<size_t>(_frame)]);
}

}  // namespace engine
