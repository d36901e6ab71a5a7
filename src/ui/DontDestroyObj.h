#pragma once
// Spawns its templates once per application run, at its own place, and keeps the copies through
// every scene load.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

#include <vector>

namespace engine {
class SceneObject;
}

namespace Pelto {

class DontDestroyObj : public engine::Component {
public:
    // ---- set up in the scene
    std::vector<engine::Template> CloneTempList;
    // The copy spawned last.
    engine::Ref<engine::SceneObject> clone;
    // Set once the copies have been made in this application run.
    static inline bool IsHaveUsed = false;

    void Start() override;
};

}  // namespace Pelto
