/*
 * Draws a frame from the world's active components, then runs the registered overlays on top.
 * Install hooks this to the world's draw phase, where DrawFrameNow clears the target, has Gather
 * rebuild and sort the item list, and draws each item through the main camera. Items and overlays
 * share one State that lasts for the process. Overlays are sorted when added, so drawing them is a
 * plain walk through the list.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace engine {
namespace {

struct Overlay {
    int id;
    std::string name;
    int order;
    std::function<void()> draw;
};

// One drawable of the frame; Gather sets exactly one of the two pointers. They are not owned, so
// use them only in the frame that gathered them.
struct Item {
    int order;
    float z;
    int visit;
    const SpriteRenderer* sprite;
    const ParticleEffect* particles;
};

struct State {
    std::vector<Overlay> overlays;  // kept sorted by order, then id
    int nextId = 0;
    std::vector<Item> items;        // reused each frame
    int drawn = 0;
};

State& S() {
    static State s;
    return s;
}

void SortOverlays() {
    auto& list = S().overlays;
    std::stable_sort(list.begin(), list.end(), [](const Overlay& a, const Overlay& b) {
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    });
}

void Gather() {
    auto& items = S().items;
    items.clear();
    int visit = 0;
    World::Get().VisitActive([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            if (!c->isActiveAndEnabled()) continue;
            // Both are final: the type compared is the whole test, cheaper than a cast through
            // the hierarchy for every component of every object each frame.
            const Component& component = *c;  // (typeid of `*c` itself would call through the pointer)
            const std::type_info& type = typeid(component);
            if (type == typeid(SpriteRenderer)) {
                const auto* s = static_cast<const SpriteRenderer*>(c.get());
                items.push_back({s->sortingOrder(), o.transform().position().z, visit++, s, nullptr});
            } else if (type == typeid(ParticleEffect)) {
                const auto* p = static_cast<const ParticleEffect*>(c.get());
                // An effect without live particles gets no item, so it does not add to
                // drawnLastFrame either.
                if (p->particleCount() > 0) {
                    items.push_back({p->sortingOrder(), o.transform().position().z, visit++, nullptr, p});
                }
            }
        }
        return true;
    });
    // std::sort is not stable, so the unique visit number settles ties. For example, (order 0, z
    // 5) comes before (order 0, z 2), and both before (order 1, z 9).
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.visit < b.visit;
    });
}

}  // namespace

void RenderSystem::Install() {
    World::Get().sceneLoaded.Add([](Scene&) { Renderer::Get().SceneChanged(); });
    World::Get().SetPhase(FramePhase::Draw, [] {
        // Headless, nothing is drawn until a shot asks.
        if (Window::headless() || !Renderer::Get().ready()) return;
        DrawFrameNow();
    });
}

void RenderSystem::DrawFrameNow() {
    Renderer& renderer = Renderer::Get();
    State& s = S();
    // Reset before the ready check, so a frame that could not be drawn reports 0.
    s.drawn = 0;
    if (!renderer.ready()) return;
    const Camera* camera = Camera::main();
    // Without a main camera the target is still cleared, to black, and the overlays still run.
    renderer.Clear(camera ? camera->backgroundColor() : Color::Black());
    if (camera) {
        Gather();
        for (const Item& item : s.items) {
            if (item.sprite) item.sprite->Draw(*camera);
            if (item.particles) item.particles->Draw(*camera);
        }
        s.drawn = static_cast<int>(s.items.size());
    }
    // Drawers must not add or remove overlays while they draw.
    for (size_t i = 0; i < s.overlays.size(); ++i) {
        // Calling an empty std::function would throw, so an overlay without a drawer is skipped.
        if (s.overlays[i].draw) s.overlays[i].draw();
    }
}

int RenderSystem::AddOverlay(std::function<void()> drawer, int order) {
    State& s = S();
    const int id = ++s.nextId;
    s.overlays.push_back({id, std::string(), order, std::move(drawer)});
    SortOverlays();
    return id;
}

void RenderSystem::SetOverlay(const std::string& name, std::function<void()> drawer, int order) {
    // The replacement gets a fresh id, so it moves behind its equals: with ids 1 and 2 at the same
    // order, setting the first again gives it 3 and it draws last.
    RemoveOverlay(name);
    State& s = S();
    s.overlays.push_back({++s.nextId, name, order, std::move(drawer)});
    SortOverlays();
}

void RenderSystem::RemoveOverlay(int id) {
    auto& list = S().overlays;
    // Erasing keeps the remaining order, so no new sort is needed; an unknown id changes nothing.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Overlay& o) { return o.id == id; }), list.end());
}

void RenderSystem::RemoveOverlay(const std::string& name) {
    auto& list = S().overlays;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Overlay& o) { return o.name == name; }),
               list.end());
}

// nextId is kept, so an id from before the clear cannot match a later overlay.
void RenderSystem::ClearOverlays() { S().overlays.clear(); }

int RenderSystem::drawnLastFrame() { return S().drawn; }

}  // namespace engine
