#pragma once
// An object of a running scene: a name, a tag, a layer, an activation flag, a transform, its
// components and its children. It owns its components and children; its scene (or parent) owns it.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Scene;
class World;

class SceneObject : public Object {
public:
    SceneObject(std::string name, Scene* scene);
    ~SceneObject() override;

    // identity
    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    void SetLayer(std::string_view layerName) { _layer = Layers::NameToLayer(layerName); }

    Transform& transform() const { return *_transform; }
    // Replaces the plain transform by a derived one (a UI rectangle). Set-up only, before any Ref to
    // the old transform is taken.
    template <typename T, typename... Args>
    T& UseTransform(Args&&... args) {
        auto t = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *t;
        _transform = std::move(t);
        return ref;
    }

    // activation
    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // hierarchy
    SceneObject* parent() const { return _parent; }
    Scene* scene() const { return _scene; }
    int childCount() const { return static_cast<int>(_children.size()); }
    SceneObject* GetChild(int index) const;
    // A descendant by a '/'-separated path of names, or nullptr.
    SceneObject* Find(std::string_view path) const;
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

    // components
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : _children) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (const auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->_parent) {
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return _children; }

    // True once removal has begun (its hooks are running or done).
    bool isBeingRemoved() const { return _removing; }

private:
    friend class World;
    friend class Scene;
    void Attach(std::unique_ptr<Component> c);
    std::vector<std::unique_ptr<SceneObject>>& Siblings() const;

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = Layers::kDefault;
    bool _activeSelf = true;
    bool _removing = false;
    Scene* _scene;
    SceneObject* _parent = nullptr;
    std::unique_ptr<Transform> _transform;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<SceneObject>> _children;
};

}  // namespace engine
