#pragma once
// A small running scene for the run's tests: a camera, the game manager with the real bird
// templates, its kill zone and top zone, the start and end points of the fly-in, a finish marker, and
// a panel switcher with plain objects for its HUD (with "progress" and "skill"), title, result and
// finish offer. No course, no canvas drawing. Preferences and assets are sandboxed.
#include "birds/CalledBird.h"
#include "birds/MainBird.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "foundation/GameSettings.h"
#include "foundation/PrefsSandbox.h"
#include "game/GameMgr.h"
#include "game/MainCameraController.h"
#include "game/PlayerData.h"
#include "game/ShippedAssets.h"
#include "scenes/RunTemplates.h"
#include "ui/HUDPanel.h"
#include "ui/UICanvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test {

constexpr float kFrame = 1.0f / 60.0f;

// Where things stand in the fixture, world units.
constexpr engine::Vec3 kCameraAt{0, 4.5f, -10};
constexpr engine::Vec3 kStartAt{-6, 5.5f, 1};  // 2 units left of the end point: the fly-in takes 7 ticks
constexpr engine::Vec3 kEndAt{-4, 5.5f, 1};
constexpr float kFinishX = 36;  // 40 units ahead of the end point

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Reset();
        engine::Time::Reset();
        engine::Random::Seed(7);
        engine::Physics2D::Reset();
        engine::Physics2D::Install();
        Pelto::PlayerData::Instance().Load();
        engine::World::Get().RegisterScene(0, "Run", [this](engine::Scene& scene) { Build(scene); });
    }
    void TearDown() override { engine::World::Get().Reset(); }

    // Loads the fixture scene; `extra` adds to it before it runs.
    void Load(std::function<void(engine::Scene&)> extra = {}) {
        _extra = std::move(extra);
        engine::World::Get().LoadSceneNow(0);
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(kFrame);
    }
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Frames until `done` holds, at most `limit`; whether it held.
    static bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine::World::Get().Frame(kFrame);
        }
        return done();
    }

    static Pelto::GameMgr& Mgr() { return *Pelto::GameMgr::Instance(); }
    static Pelto::MainBird& Bird() { return *Mgr().mainBird(); }
    static engine::Vec3 BirdAt() { return Mgr().theBird()->transform().position(); }

    // Starts the run and waits until the player's bird has flown in and play has begun.
    void StartPlaying() {
        Mgr().EnterState(Pelto::GameMgr::EState::Start);
        ASSERT_TRUE(FramesUntil([] { return Mgr().state() == Pelto::GameMgr::EState::Playing; }));
    }
    // Calls `n` birds and waits until all of them have settled.
    void CallAndSettle(int n) {
        for (int i = 0; i < n; ++i) Mgr().HandleCallBird();
        ASSERT_TRUE(FramesUntil([n] { return Mgr().NewNestIndex() == n; }));
        Frames(1);
    }

    static engine::SceneObject* Find(const char* path) { return engine::World::Get().Find(path); }

    PrefsSandbox prefs;
    ShippedAssets assets;
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* hud = nullptr;
    engine::SceneObject* overPanel = nullptr;
    engine::SceneObject* startPanel = nullptr;
    engine::SceneObject* doublePanel = nullptr;

private:
    void Build(engine::Scene& scene) {
        // The panel switcher comes first in the scene: its start must still follow the manager's.
        engine::SceneObject* ui = scene.CreateObject("UICanvas");
        hud = scene.CreateObject("hudPanel", ui);
        scene.CreateObject("progress", hud);
        engine::SceneObject* skill = scene.CreateObject("skill", hud);
        auto* hudPanel = hud->AddComponent<Pelto::HUDPanel>();
        hudPanel->m_callButton = scene.CreateObject("callButton", skill);
        startPanel = scene.CreateObject("startPanel", ui);
        overPanel = scene.CreateObject("overPanel", ui);
        doublePanel = scene.CreateObject("doublePanel", ui);
        doublePanel->SetActive(false);
        auto* canvas = ui->AddComponent<Pelto::UICanvas>();
        canvas->m_hudPanel = hud;
        canvas->m_startPanel = startPanel;
        canvas->m_overPanel = overPanel;
        canvas->m_doublePanel = doublePanel;

        camera = scene.CreateObject("Main Camera");
        camera->transform().SetPosition(kCameraAt);
        camera->AddComponent<engine::Camera>()->SetOrthographicSize(5);
        camera->AddComponent<Pelto::MainCameraController>();

        engine::SceneObject* start = scene.CreateObject("StartPoint");
        start->transform().SetPosition(kStartAt);
        engine::SceneObject* end = scene.CreateObject("EndPoint");
        end->transform().SetPosition(kEndAt);
        engine::SceneObject* finish = scene.CreateObject("PassGamePos");
        finish->transform().SetPosition({kFinishX, 4.5f, 0});

        engine::SceneObject* mgrObj = scene.CreateObject("GameMgr");
        mgrObj->transform().SetPosition(kCameraAt);
        engine::SceneObject* kill = scene.CreateObject("KillZone", mgrObj);
        kill->SetTag("KillZone");
        kill->transform().SetLocalPosition({0, -6, 0});
        kill->AddComponent<engine::BoxCollider2D>(engine::Vec2{60, 1}, engine::Vec2{}, true);
        engine::SceneObject* top = scene.CreateObject("TopZone", mgrObj);
        top->transform().SetLocalPosition({-4, 4.5f, 0});

        auto* mgr = mgrObj->AddComponent<Pelto::GameMgr>();
        mgr->m_templateMainBird = Pelto::MainBirdTemplate();
        mgr->m_templateCalledBird = Pelto::CalledBirdTemplate();
        mgr->m_MainCamera = camera;
        mgr->m_killZone = kill;
        mgr->m_TopZone = top;
        mgr->m_gamePassPos = finish;
        mgr->m_startPoint = &start->transform();
        mgr->m_endPoint = &end->transform();
        for (int skin = 1; skin <= 8; ++skin) {
            mgr->m_mainBirdAnimtorControllers.Set(skin, std::make_shared<engine::AnimatorController>());
            mgr->m_mainBirdDeadSprites.Set(skin, nullptr);
            mgr->m_callBirdSprites.Set(skin, nullptr);
        }

        if (_extra) _extra(scene);
    }

    std::function<void(engine::Scene&)> _extra;
};

}  // namespace test
