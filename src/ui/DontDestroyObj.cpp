/*
 * The used flag is static, so it outlives this object: when a later scene load brings a new
 * instance, its start finds the flag set and spawns nothing.
 */
#include "ui/DontDestroyObj.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Pelto {

void DontDestroyObj::Start() {
    if (IsHaveUsed) return;
    engine::World& world = engine::World::Get();
    for (const engine::Template& templ : CloneTempList) {
        engine::SceneObject* copy = world.Spawn(templ);
        if (!copy) continue;
        copy->transform().SetPosition(transform().position());
        copy->transform().SetRotation(transform().rotation());
        clone = copy;
        world.DontDestroyOnLoad(*copy);
    }
    IsHaveUsed = true;
}

}  // namespace Pelto
