#pragma once
// A loaded scene: it owns its root objects. Scenes are built by a set-up function registered with
// the World under a build index; no hook runs while the set-up builds, all of them run when the
// scene is activated.
#include "engine/core/SceneObject.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene {
public:
    Scene(int buildIndex, std::string name) : _buildIndex(buildIndex), _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return _buildIndex; }
    const std::string& name() const { return _name; }
    bool isActivated() const { return _activated; }

    // A new, active object at the origin, as a root or under `parent`. In a running scene its
    // components' hooks run as they are added.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // A root object by name, or a descendant by a '/'-separated path starting at a root.
    SceneObject* Find(std::string_view path) const;
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return _roots; }

private:
    friend class World;
    friend class SceneObject;
    int _buildIndex;
    std::string _name;
    bool _activated = false;
    std::vector<std::unique_ptr<SceneObject>> _roots;
};

using SceneSetup = std::function<void(Scene&)>;

}  // namespace engine
