// Fuzzes the barrier table and its segment descriptions: the input is loaded as "Config/Barrier" by
// the real table class and laid out as a whole course by the real barrier layer in a small scene.
// The first byte picks the player's level.
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "game/PlayerData.h"
#include "level/BarrierConfigItem.h"
#include "level/BarrierLayer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

engine::Template Look(const char* name, float width) {
    return {name, [width](engine::SceneObject& root) {
                root.SetTag("Enemy");
                root.AddComponent<engine::SpriteRenderer>()->SetSize({width, 1.0f});
            }};
}

std::string g_table;
Pelto::BarrierLayer* g_layer = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Pelto::PlayerData::Instance().curLevel = 1 + data[0] * 4;
    g_table.assign(reinterpret_cast<const char*>(data) + 1, size - 1);

    engine::World& world = engine::World::Get();
    world.Reset();
    engine::Random::Seed(7);
    world.RegisterScene(0, "Fuzz", [](engine::Scene& scene) {
        engine::SceneObject* finish = scene.CreateObject("PassGamePos");
        engine::SceneObject* object = scene.CreateObject("BarrierLayer");
        g_layer = object->AddComponent<Pelto::BarrierLayer>();
        g_layer->m_passGamePosObj = finish;
        g_layer->m_cloudTemplates = {Look("Cloud", 3.2f)};
        g_layer->m_balloonTemplates = {Look("Balloon", 1.5f)};
        g_layer->m_birdTemplate = Look("Caged", 0.0f);
        g_layer->m_LockBirdSprites = {std::make_shared<engine::Sprite>()};
        g_layer->m_brukenSprite = {std::make_shared<engine::Sprite>()};
        g_layer->m_AnimContrList = {std::make_shared<engine::AnimatorController>()};
        auto table = std::make_unique<Pelto::BarrierConfigItem>();
        table->Load(g_table);
        g_layer->UseConfig(std::move(table));
    });
    world.LoadSceneNow(0);
    world.Frame(1.0f / 60.0f);  // the layer's start hook builds the course
    if (g_layer->record().segments.size() != 3 * Pelto::BarrierLayer::kSegmentsPerHead) std::abort();
    if (g_layer->record().cagedBirds.size() > static_cast<size_t>(Pelto::BarrierLayer::kMaxCagedBirds)) std::abort();
    world.Reset();
    return 0;
}
