/*
 * Grows a scene's tree of owned objects and finds objects in it by path, trying roots in creation
 * order.
 */
#include "engine/core/Scene.h"

#include "engine/core/World.h"

namespace engine {

Scene::~Scene() = default;

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    // The parent's scene wins over this one, so the new child shares its parent's scene.
    Scene* home = parent ? parent->scene() : this;
    auto object = std::make_unique<SceneObject>(std::move(name), home);
    SceneObject* raw = object.get();
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(object));
        raw->transform().RaiseAncestorStamps();
    } else {
        _roots.push_back(std::move(object));
    }
    return raw;
}

SceneObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& r : _roots) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        // Roots may share a name: for "A/B", an "A" without a "B" is passed over and the next "A"
        // is tried.
        if (SceneObject* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace engine
