#pragma once
// A template: a named function that builds an object tree into a fresh root object. Spawning one
// gives a copy whose creation and enable hooks run at once and whose starts run before its first tick.
#include <functional>
#include <string>

namespace engine {

class SceneObject;

struct Template {
    std::string name;
    std::function<void(SceneObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace engine
