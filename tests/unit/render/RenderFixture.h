/*
 * Gives each drawing test a clean engine and the helpers to fill it. SetUp resets the engine's
 * shared state, points the asset loader at an emptied folder, writes the stock sprites there and
 * loads an empty scene; TearDown drops the world, the renderer and the sprites again. A test then
 * adds a camera and objects, steps time with Frames and, if it reads pixels, opens the target with
 * Offscreen first and compares colours with Near.
 */
#pragma once
// Small scenes for the drawing tests: a running scene with a camera, sprites written as SVG files
// into a folder of their own, and an offscreen target of the canvas's reference size.
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/AssetLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace test {

// Sixty of these make one second, which is how the tests turn frame counts into times.
constexpr float kFrame = 1.0f / 60.0f;

// Whatever the folder held is deleted, so a name may be used again but two users of one name must
// not overlap. The name must not be empty, or the path would be the root of the temporary files
// itself.
inline std::filesystem::path RenderTmp(const std::string& name) {
    const auto dir = std::filesystem::path(FLOCKUP_TEST_TMP) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A square SVG of one colour; with `right`, its right half is that other colour.
inline std::string SquareSvg(const std::string& fill, const std::string& right = "") {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                      "<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\" fill=\"" + fill + "\"/>";
    // SVG paints later elements over earlier ones, so this rectangle covers the fill from x = 32
    // to 64 and leaves the left half as it was.
    if (!right.empty()) svg += "<rect x=\"32\" y=\"0\" width=\"32\" height=\"64\" fill=\"" + right + "\"/>";
    return svg + "</svg>";
}

class RenderTest : public ::testing::Test {
protected:
    // A test may call this again in its body to start over, as table-driven tests do for each
    // case.
    void SetUp() override {
        engine::World::Get().Reset();
        engine::Time::Reset();
        engine::Physics2D::Reset();
        engine::Physics2D::Install();
        engine::RenderSystem::ClearOverlays();
        engine::Sprites::Clear();
        // The name comes without its suite, so tests of the same name in different suites share a
        // folder. It can be asked for only while a test is running.
        _assets = RenderTmp(::testing::UnitTest::GetInstance()->current_test_info()->name());
        engine::AssetLoader::Instance().SetRoots({_assets});
        engine::AssetLoader::Instance().SetOverlay({});
        WriteSprite("red", SquareSvg("#ff0000"));
        WriteSprite("green", SquareSvg("#00ff00"));
        WriteSprite("blue", SquareSvg("#0000ff"));
        WriteSprite("redYellow", SquareSvg("#ff0000", "#ffff00"));
        // The scene's builder adds nothing, so a test finds in the world just what it creates.
        engine::World::Get().RegisterScene(0, "Render", [](engine::Scene&) {});
        engine::World::Get().LoadSceneNow(0);
    }
    void TearDown() override {
        engine::World::Get().Reset();
        engine::RenderSystem::ClearOverlays();
        engine::Renderer::Get().Shutdown();
        engine::Sprites::Clear();
    }

    void WriteSprite(const std::string& name, const std::string& svg) {
        std::filesystem::create_directories(_assets / "Sprite");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a later Sprites::Load reads it.
        std::ofstream(_assets / "Sprite" / (name + ".svg")) << svg;
    }
    // Left to the test rather than SetUp, so tests that draw nothing need no target. The result
    // should be asserted before pixels are read.
    static bool Offscreen(int w = 1920, int h = 1080) { return engine::Renderer::Get().OpenOffscreen(w, h); }

    // A camera of size 5 looking at `at`, with a background colour.
    static engine::Camera* MakeCamera(engine::Vec2 at, engine::Color sky = {10, 20, 30, 255}) {
        engine::SceneObject* o = engine::World::Get().CreateObject("Main Camera");
        // At z = -10 the camera stands apart from objects placed at z = 0.
        o->transform().SetPosition({at.x, at.y, -10});
        auto* camera = o->AddComponent<engine::Camera>();
        camera->SetBackgroundColor(sky);
        return camera;
    }
    static engine::SpriteRenderer* MakeSprite(const std::string& name, const std::string& sprite, engine::Vec3 at,
                                              engine::Vec2 size, int order = 0) {
        engine::SceneObject* o = engine::World::Get().CreateObject(name);
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<engine::SpriteRenderer>(engine::Sprites::Load("Sprite/" + sprite));
        r->SetSize(size);
        r->SetSortingOrder(order);
        return r;
    }
    static void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine::World::Get().Frame(dt);
    }

    std::filesystem::path _assets;
};

// Colours compared with a small allowance for the edges of rasterised shapes.
inline ::testing::AssertionResult Near(engine::Color got, engine::Color want, int slack = 8) {
    // Checking both differences saves an absolute value, and the limit is inclusive: with a slack
    // of 8, a wanted 255 accepts 247 but not 246.
    auto close = [&](int a, int b) { return a - b <= slack && b - a <= slack; };
    // Alpha is left out of the comparison; a wrong alpha passes if the other three channels agree.
    if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                         << "), want (" << int(want.r) << ", " << int(want.g) << ", "
                                         << int(want.b) << ")";
}

}  // namespace test
