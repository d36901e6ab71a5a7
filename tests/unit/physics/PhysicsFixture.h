#pragma once
// Small scenes for the physics tests: an empty running scene with the physics phase installed, boxes
// and walls, and a probe that records the contact callbacks its object receives.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace test {

constexpr float kStep = 1.0f / 60.0f;

// Counts the contact callbacks of its object and logs them as "Enter:Other", "Stay:Other",
// "Trigger:Other"; optional handlers run after the count.
class ContactProbe : public engine::Component {
public:
    using Handler = std::function<void(engine::SceneObject& other)>;

    void OnCollisionEnter(engine::SceneObject& other) override { Record("Enter", enters, other, onEnter); }
    void OnCollisionStay(engine::SceneObject& other) override { Record("Stay", stays, other, onStay); }
    void OnTriggerEnter(engine::SceneObject& other) override { Record("Trigger", triggers, other, onTrigger); }
    void Update() override {
        if (onUpdate) onUpdate();
    }
    // How many lines of the log name `entry` ("Enter:Floor").
    int Count(const std::string& entry) const {
        int n = 0;
        for (const auto& l : log) n += l == entry;
        return n;
    }

    int enters = 0, stays = 0, triggers = 0;
    std::vector<std::string> log;
    Handler onEnter, onStay, onTrigger;
    std::function<void()> onUpdate;

private:
    void Record(const char* kind, int& counter, engine::SceneObject& other, const Handler& handler) {
        ++counter;
        log.push_back(std::string(kind) + ":" + other.name());
        if (handler) handler(other);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Reset();
        engine::Time::Reset();
        engine::Physics2D::Reset();
        engine::Physics2D::Install();
        engine::World::Get().RegisterScene(0, "Physics", [](engine::Scene&) {});
        engine::World::Get().LoadSceneNow(0);
    }
    void TearDown() override { engine::World::Get().Reset(); }

    static void Frames(int n, float delta = kStep) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(delta);
    }
    // An object of the running scene at `at` (z kept), with nothing on it.
    static engine::SceneObject* Object(const std::string& name, engine::Vec3 at) {
        engine::SceneObject* o = engine::World::Get().CreateObject(name);
        o->transform().SetPosition(at);
        return o;
    }
    // A dynamic box of `size` at `at`.
    static engine::Rigidbody2D* Box(const std::string& name, engine::Vec2 at, engine::Vec2 size = {1, 1},
                                    float gravityScale = 1) {
        engine::SceneObject* o = Object(name, at);
        auto* body = o->AddComponent<engine::Rigidbody2D>();
        body->SetGravityScale(gravityScale);
        o->AddComponent<engine::BoxCollider2D>(size);
        return body;
    }
    // A collider without a body (static), solid or trigger, on a named layer.
    static engine::BoxCollider2D* Wall(const std::string& name, engine::Vec2 at, engine::Vec2 size,
                                       bool trigger = false, const char* layer = "Default") {
        engine::SceneObject* o = Object(name, at);
        o->SetLayer(std::string_view(layer));
        return o->AddComponent<engine::BoxCollider2D>(size, engine::Vec2{}, trigger);
    }
    static ContactProbe* Probe(engine::Component* onObjectOf) {
        return onObjectOf->sceneObject().AddComponent<ContactProbe>();
    }
    static ContactProbe* Probe(engine::SceneObject* object) { return object->AddComponent<ContactProbe>(); }
};

}  // namespace test
