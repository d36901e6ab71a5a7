/*
 * Keeps the object tree and the switches that decide whether components are live. Ownership sits
 * in the child lists and scene roots, so changing parent or order moves a unique_ptr between or
 * within those lists. Changes to activation, parent or components end in World's RefreshLiveness,
 * which runs the hooks that have become due.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Assert.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {
SceneObject::SceneObject(std::string name, Scene* scene)
    : _name(std::move(name)), _scene(scene), _transform(std::make_unique<Transform>(*this)) {}

SceneObject::~SceneObject() {
    // Children first, then components: a component's destructor may still read its object.
    _children.clear();
    _components.clear();
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->_parent) {
        if (!o->_activeSelf) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    World::Get().RefreshLiveness(*this);
}

SceneObject* SceneObject::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[index].get();
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        // The first child with the name is taken and there is no way back: if two children are
        // called "A" and just the second holds "B", "A/B" gives nullptr.
        for (const auto& c : at->_children) {
            if (c->_name == part) {
                next = c.get();
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path matches nothing, not the object itself.
    return at == this ? nullptr : const_cast<SceneObject*>(at);
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::Siblings() const {
    return _parent ? _parent->_children : _scene->_roots;
}

int SceneObject::GetSiblingIndex() const {
    const auto& s = Siblings();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& s = Siblings();
    const int from = GetSiblingIndex();
    if (from < 0) return;
    // Clamping lets a caller pass a huge index to mean last.
    const int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == to) return;
    auto self = std::move(s[from]);
    s.erase(s.begin() + from);
    // The index counts after the erase: moving A from 0 to 2 in A, B, C leaves B, C, then puts A
    // at 2.
    s.insert(s.begin() + to, std::move(self));
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // Walking up from the new parent finds a cycle before anything has been moved.
    for (SceneObject* p = parent; p; p = p->_parent) {
        ENGINE_ASSERT(p != this, "SetParent would make \"{}\" its own ancestor; choose a parent outside its subtree",
                      _name);
        if (p == this) return;
    }
    // World placement is read while the old parent still applies.
    const Vec3 worldPos = _transform->position();
    const Rotation worldRot = _transform->rotation();
    const Vec3 worldScale = _transform->lossyScale();

    // Siblings() depends on _parent, so the old list must be fetched before _parent changes.
    auto& from = Siblings();
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);

    _parent = parent;
    if (parent) {
        parent->_children.push_back(std::move(self));
        if (parent->_scene != _scene) {
            // The whole subtree changes scene with its root, since each object keeps its own scene
            // pointer.
            std::vector<SceneObject*> stack{this};
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                o->_scene = parent->_scene;
                for (auto& c : o->_children) stack.push_back(c.get());
            }
        }
    } else {
        _scene->_roots.push_back(std::move(self));
    }

    if (worldPositionStays) {
        _transform->SetPosition(worldPos);
        _transform->SetRotation(worldRot);
        const Vec3 ps = parent ? parent->transform().lossyScale() : Vec3{1, 1, 1};
        // World scale 6 under a parent scale of 2 becomes local 3; under a zero scale the world
        // value is kept as the local one.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        _transform->SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    } else {
        // The same local placement under another parent: the world placement changed all the same.
        _transform->SetLocalPosition(_transform->localPosition());
    }
    World::Get().RefreshLiveness(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    c->_owner = this;
    Component& ref = *c;
    _components.push_back(std::move(c));
    World& world = World::Get();
    // During a build the hooks are held back; the builder refreshes the finished tree.
    if (!world.isBuilding() && _scene && _scene->isActivated()) world.RefreshLiveness(ref);
}

}  // namespace engine
