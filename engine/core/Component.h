#pragma once
// A behaviour attached to a scene object. Override only the hooks you need.
//
// Lifecycle, as the World dispatches it: creation (Awake) runs for every component of a scene (or of a
// spawned copy) before any start; it runs the first time the object is active in the hierarchy.
// Enable/disable run on every change of "active in hierarchy and enabled". Start runs once, at the
// beginning of the first frame after the component became enabled, before its first tick; within one
// frame, starts run by StartOrder, lower first. Only started, enabled components of active objects tick.
#include "engine/core/Object.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class SceneObject;
class Transform;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& sceneObject() const { return *_owner; }
    Transform& transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy of a running scene.
    bool isActiveAndEnabled() const { return _live; }

    // Starts within one frame run lower orders first (the game manager before the panel switcher).
    virtual int StartOrder() const { return 0; }

    // lifecycle
    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void Update() {}

    // physics, dispatched after the step with the other object
    virtual void OnCollisionEnter(SceneObject& /*other*/) {}
    virtual void OnCollisionStay(SceneObject& /*other*/) {}
    virtual void OnTriggerEnter(SceneObject& /*other*/) {}
    // a particle of an effect on this object hit `other`
    virtual void OnParticleCollision(SceneObject& /*other*/) {}

    // calls by name: define once, then schedule; times are game seconds
    void Invoke(std::string_view name, float delay);
    void InvokeRepeating(std::string_view name, float delay, float period);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;
    // Runs a defined call now (the scheduler uses it). Unknown names are a programming error.
    void CallByName(std::string_view name);
    bool HasCall(std::string_view name) const;

    // The component's type, readable ("Pelto::GameMgr").
    std::string TypeName() const;

protected:
    // Defines a callable name; define each name once, in the constructor or Awake.
    void DefineCall(std::string name, std::function<void()> fn);

private:
    friend class World;
    friend class SceneObject;
    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _live = false;
    int _tickIndex = -1;
    std::map<std::string, std::function<void()>, std::less<>> _calls;
};

}  // namespace engine
