/*
 * Gives each level test a clean engine and a scene it can step by hand. SetUp resets the engine's
 * shared state, writes the test's own clips, points the asset loader at them and registers Build
 * as scene 0, but loads nothing. A derived fixture must call this SetUp first and then Load, which
 * runs Build and fills in camera, canvasRoot and hud. From there time moves only through Frames,
 * and TearDown puts the asset roots back for whatever runs next.
 */
#pragma once
// A small running scene for the level's tests: a camera, the game manager, the audio manager with
// its two sources, and a panel switcher on a real canvas with a HUD object. Preferences are
// sandboxed; the assets are a folder of the test's own holding the few sound clips the level plays.
#include "audio/AudioMgr.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/AssetLoader.h"
#include "engine/platform/Automation.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "foundation/GameSettings.h"
#include "foundation/PrefsSandbox.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"
#include "ui/HUDPanel.h"
#include "ui/UICanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace test {

// Frame counts in the tests rest on this step: 60 frames are one second.
constexpr float kFrame = 1.0f / 60.0f;
constexpr engine::Vec3 kCameraAt{0, 4.5f, -10};

// A short silent mono WAV.
inline std::string SilentWav() {
    constexpr std::uint32_t samples = 2205;  // 0.1 s at 22050 Hz
    std::string out;
    // Writes the low byte first, as WAV requires, whatever the byte order of the machine: 22050
    // (0x5622) becomes 22 56 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus 4410 bytes of samples.
    u32(36 + samples * 2);
    // Chunk names are four characters long, so the space after "fmt" is part of the name.
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(22050 * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    out.append(samples * 2, '\0');
    return out;
}

// A sprite that is only a name: enough to tell which one was set where.
inline engine::SpritePtr NamedSprite(const std::string& name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->resourcePath = name;
    return sprite;
}

// A null sprite gives an empty name, the same as a sprite that was never named.
inline std::string SpriteName(const engine::SpritePtr& sprite) { return sprite ? sprite->resourcePath : ""; }

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Reset();
        engine::Time::Reset();
        // A fixed seed makes random draws repeat from run to run.
        engine::Random::Seed(7);
        engine::Physics2D::Reset();
        engine::Physics2D::Install();
        engine::Automation::Get().Reset();
        engine::AudioClips::Clear();
        engine::Sprites::Clear();
        _assets = std::filesystem::path(FLOCKUP_TEST_TMP) / "assets" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(_assets);
        std::filesystem::create_directories(_assets / "AudioClip");
        for (const char* clip : {"Twitter1", "Twitter2", "Lightning1", "Lightning2"}) {
            // The temporary stream closes at the end of the statement, so each clip is complete on
            // disk before the loader is pointed at the folder.
            std::ofstream(_assets / "AudioClip" / (std::string(clip) + ".wav"), std::ios::binary) << SilentWav();
        }
        // Read before SetRoots replaces them, because TearDown needs the old roots.
        _previousRoots = engine::AssetLoader::Instance().Roots();
        engine::AssetLoader::Instance().SetRoots({_assets});
        Mornel::GameSettings::app.Load();
        Pelto::PlayerData::Instance().Load();
        // The builder captures this fixture, so scene 0 must not be loaded once the test object is
        // gone.
        engine::World::Get().RegisterScene(0, "Level", [this](engine::Scene& scene) { Build(scene); });
    }
    void TearDown() override {
        engine::World::Get().Reset();
        engine::Automation::Get().Reset();
        engine::AssetLoader::Instance().SetRoots(_previousRoots);
        engine::AudioClips::Clear();
        engine::Sprites::Clear();
    }

    // Loads the fixture scene; `extra` adds to it before it runs.
    void Load(std::function<void(engine::Scene&)> extra = {}) {
        // Kept in a member because Build runs again whenever the scene is reloaded; calling Load
        // without an argument drops an earlier extra.
        _extra = std::move(extra);
        engine::World::Get().LoadSceneNow(0);
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(kFrame);
    }
    // Needs a loaded scene, since the manager is created in Build.
    static Pelto::GameMgr& Mgr() { return *Pelto::GameMgr::Instance(); }

    PrefsSandbox prefs;
    // Build sets these again on every load, so copies taken before a reload are stale.
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* canvasRoot = nullptr;
    engine::SceneObject* hud = nullptr;

private:
    void Build(engine::Scene& scene) {
        engine::Canvas& canvas = engine::CreateCanvas(scene, "UICanvas");
        canvasRoot = &canvas.sceneObject();
        hud = &engine::CreateUIObject(*canvasRoot, "hudPanel").sceneObject();
        hud->AddComponent<Pelto::HUDPanel>();
        auto* ui = canvasRoot->AddComponent<Pelto::UICanvas>();
        ui->m_hudPanel = hud;

        camera = scene.CreateObject("Main Camera");
        camera->transform().SetPosition(kCameraAt);
        // The size is half the view's height: with the camera at y = 4.5 the view runs from -0.5
        // to 9.5.
        camera->AddComponent<engine::Camera>()->SetOrthographicSize(5);

        scene.CreateObject("GameMgr")->AddComponent<Pelto::GameMgr>();
        engine::SceneObject* audio = scene.CreateObject("AudioMgr");
        audio->AddComponent<engine::AudioSource>();
        audio->AddComponent<engine::AudioSource>();
        audio->AddComponent<Pelto::AudioMgr>();

        // Runs last, so the extra step can already use camera, canvasRoot and hud.
        if (_extra) _extra(scene);
    }

    std::function<void(engine::Scene&)> _extra;
    std::filesystem::path _assets;
    std::vector<std::filesystem::path> _previousRoots;
};

}  // namespace test
