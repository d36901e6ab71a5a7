#pragma once
// A component of type T reachable from everywhere while it lives in the loaded scenes. T derives
// from MonoSingleton<T> and is placed in a scene like any other component; Instance() re-checks the
// stored component on every access, so after a scene load it finds the new scene's component.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <string>
#include <typeinfo>

namespace Mornel {

// The readable C++ name of a type, namespace included ("Pelto::GameMgr").
std::string FullTypeName(const std::type_info& type);

template <typename T>
class MonoSingleton : public engine::Component {
public:
    // The live component of type T: the stored one while it lives, else the first active one in the
    // loaded scenes, else a new one on a new object that survives scene loads (a fallback: the game
    // scene always brings its managers). Once created there, it stays the instance for good.
    static T* Instance() {
        if (!_instance) {
            engine::World& world = engine::World::Get();
            _instance = world.FindObjectOfType<T>();
            if (!_instance) {
                // Named with T's full C++ type name, namespace included: "Pelto::GameMgr".
                engine::SceneObject* object = world.CreateObject(FullTypeName(typeid(T)));
                _instance = object->AddComponent<T>();
                world.DontDestroyOnLoad(*object);
            }
        }
        return _instance.Get();
    }

private:
    // Reads empty once the component is destroyed, which is the liveness test above.
    static inline engine::Ref<T> _instance;
};

}  // namespace Mornel
