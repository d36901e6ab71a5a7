#pragma once
// The game scene's canvas as the game builds it (SetupPanels), with a game manager, a reward
// dispatcher and a background panel beside it, seen through a fixed 16:9 view. Taps go through the
// input queue and whole frames, as a finger's would. Preferences are sandboxed; the assets are the
// shipped ones, with an overlay folder of the test's own for a different shop table.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/AssetLoader.h"
#include "engine/platform/Automation.h"
#include "engine/platform/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "foundation/GameSettings.h"
#include "foundation/PrefsSandbox.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"
#include "game/ShippedAssets.h"
#include "rewards/CheckAds.h"
#include "scenes/PanelTemplates.h"
#include "ui/UICanvas.h"
#include "ui/UIFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace test {

class PanelsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine::World::Get().Reset();
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Automation::Get().Reset();
        engine::EventSystem::Get().Reset();
        engine::Canvas::SetViewSource([this] {
            engine::CanvasView view = FixedView();
            view.canvasSize = canvasSize;
            view.outputPixels = canvasSize;
            return view;
        });
        overlay = prefs.folder.parent_path() / ("assets-" + prefs.folder.filename().string());
        std::filesystem::remove_all(overlay);
        std::filesystem::create_directories(overlay);
        engine::AssetLoader::Instance().SetOverlay(overlay);
    }
    void TearDown() override {
        engine::World::Get().Reset();
        engine::EventSystem::Get().Reset();
        engine::Automation::Get().Reset();
        engine::Input::Reset();
        engine::Canvas::SetViewSource(nullptr);
        engine::AssetLoader::Instance().SetOverlay({});
        engine::Sprites::Clear();
    }

    // A shop table of the test's own instead of the shipped one (rows after the header line).
    void ShopTable(const std::string& rows) {
        std::filesystem::create_directories(overlay / "Config");
        std::ofstream(overlay / "Config" / "config.csv") << "ID,Name,Type,Price\n" << rows;
    }

    // Builds the scene and runs its first frame: the title is up (and the guide for a new player).
    void Load(Pelto::PanelOptions options = {}, std::function<void(engine::Scene&)> extra = {}) {
        engine::World::Get().RegisterScene(0, "Panels", [options, extra, this](engine::Scene& scene) {
            engine::SceneObject* mgr = scene.CreateObject("GameMgr");
            mgr->AddComponent<Pelto::GameMgr>();
            scene.CreateObject("CheckAds")->AddComponent<Pelto::CheckAds>();
            ui = &Pelto::SetupPanels(scene, options);
            if (extra) extra(scene);
        });
        engine::World::Get().LoadSceneNow(0);
        Frame();
    }

    static void Frame() {
        engine::World::Get().Frame(kFrame);
        engine::Input::EndFrame();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    static engine::Automation::Located Where(const std::string& name) {
        return engine::EventSystem::Get().Locate(name);
    }
    static bool Visible(const std::string& name) { return Where(name).visible; }

    // Press in one frame and release in the next, at the centre of the named control.
    static void Tap(const std::string& name) {
        const engine::Automation::Located at = Where(name);
        ASSERT_TRUE(at.found) << name;
        TapAt(at.centre);
    }
    static void TapAt(engine::Vec2 point) {
        engine::Input::PushPointer({engine::PointerEvent::Kind::Down, point, 1});
        Frame();
        engine::Input::PushPointer({engine::PointerEvent::Kind::Up, point, 1});
        Frame();
    }
    static void Key(const std::string& key) {
        engine::Input::PushKey({key, true});
        Frame();
        engine::Input::PushKey({key, false});
        Frame();
    }

    static engine::SceneObject* Find(const std::string& path) { return engine::World::Get().Find(path); }
    template <typename T>
    static T* Get(const std::string& path) {
        engine::SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    static std::string TextOf(const std::string& path) {
        auto* t = Get<engine::Text>(path);
        return t ? t->text() : "<none>";
    }
    static nlohmann::json Dump() { return engine::Automation::Get().Dump(); }
    static Pelto::PlayerData& Record() { return Pelto::PlayerData::Instance(); }

    // The canvas of the screen: 1080 tall, as wide as the screen's aspect.
    engine::Vec2 canvasSize{1920, 1080};
    PrefsSandbox prefs;
    ShippedAssets assets;
    std::filesystem::path overlay;
    Pelto::UICanvas* ui = nullptr;
};

}  // namespace test
