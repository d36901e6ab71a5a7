// What one physics step costs in a scene the size of a busy run: 200 dynamic bodies, 50 of them in
// lasting contacts that report every step, the rest flying free; the touching ones are moved by
// code before every step, as the game moves its birds.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using engine::BoxCollider2D;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::SceneObject;
using engine::World;

constexpr float kStep = 1.0f / 60.0f;

class ContactCounter : public engine::Component {
public:
    void OnCollisionEnter(SceneObject&) override { ++count; }
    void OnCollisionStay(SceneObject&) override { ++count; }
    void OnTriggerEnter(SceneObject&) override { ++count; }
    long count = 0;
};

Rigidbody2D* MakeBody(const std::string& name, float x, float y, unsigned constraints) {
    SceneObject* o = World::Get().CreateObject(name);
    o->transform().SetPosition({x, y, 1});
    auto* body = o->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    body->SetConstraints(constraints);
    o->AddComponent<BoxCollider2D>(engine::Vec2{1, 1});
    return body;
}

struct Scene {
    std::vector<Rigidbody2D*> driven;
    std::vector<ContactCounter*> counters;
};

Scene Build(int pairs, int loose) {
    World& world = World::Get();
    world.Reset();
    engine::Time::Reset();
    Physics2D::Reset();
    world.RegisterScene(0, "Bench", [](engine::Scene&) {});
    world.LoadSceneNow(0);
    Scene s;
    for (int i = 0; i < pairs; ++i) {
        // A player-like body and a nest-like body right under it, overlapping a little.
        const float x = 3.0f * static_cast<float>(i % 10);
        const float y = 3.0f * static_cast<float>(i / 10);
        Rigidbody2D* top = MakeBody("Top" + std::to_string(i), x, y, Rigidbody2D::FreezePositionY | Rigidbody2D::FreezeRotation);
        Rigidbody2D* under = MakeBody("Under" + std::to_string(i), x, y - 0.99f,
                                      Rigidbody2D::FreezePositionX | Rigidbody2D::FreezeRotation);
        s.driven.push_back(top);
        s.counters.push_back(top->sceneObject().AddComponent<ContactCounter>());
        s.counters.push_back(under->sceneObject().AddComponent<ContactCounter>());
    }
    for (int i = 0; i < loose; ++i) {
        Rigidbody2D* b = MakeBody("Loose" + std::to_string(i), 100.0f + 3.0f * static_cast<float>(i % 10),
                                  3.0f * static_cast<float>(i / 10), Rigidbody2D::None);
        b->SetVelocity({0.1f, -0.05f});
        b->SetAngularVelocity(10);
    }
    return s;
}

void BM_PhysicsStep(benchmark::State& state) {
    const int pairs = static_cast<int>(state.range(0));
    const int loose = static_cast<int>(state.range(1));
    Scene s = Build(pairs, loose);
    Physics2D::Step(kStep);
    if (Physics2D::contactCount() != pairs) {
        state.SkipWithError("the scene does not hold the expected contacts");
        World::Get().Reset();
        return;
    }
    long frame = 0;
    for (auto _ : state) {
        // Code moves every touching body a little before each step, back and forth.
        const float dx = (frame++ & 1) ? 0.01f : -0.01f;
        for (Rigidbody2D* b : s.driven) {
            const engine::Vec3 p = b->transform().position();
            b->transform().SetPosition({p.x + dx, p.y, p.z});
        }
        Physics2D::Step(kStep);
    }
    long delivered = 0;
    for (const ContactCounter* c : s.counters) delivered += c->count;
    state.counters["bodies"] = Physics2D::bodyCount();
    state.counters["contacts"] = Physics2D::contactCount();
    state.counters["callbacks/step"] = benchmark::Counter(static_cast<double>(delivered) / static_cast<double>(frame + 1));
    World::Get().Reset();
}
BENCHMARK(BM_PhysicsStep)->Args({50, 100})->Unit(benchmark::kMicrosecond);

// A query the player's bird makes twice a frame.
void BM_PhysicsRaycast(benchmark::State& state) {
    Build(50, 100);
    Physics2D::Step(kStep);
    const unsigned enemy = engine::Layers::Mask("Enemy");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics2D::Raycast({0.5f, 0}, {1, 0}, 0.5f, enemy));
    }
    World::Get().Reset();
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kNanosecond);

}  // namespace
