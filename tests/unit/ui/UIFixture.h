#pragma once
// A scene with one canvas seen through a fixed view, and a painter that records what is drawn.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Automation.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasPainter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace test {

// 16:9, camera of size 5 looking at `centre`: one canvas unit is 10/1080 world units.
inline engine::CanvasView FixedView(engine::Vec2 centre = {0, 0}) {
    engine::CanvasView view;
    view.centre = centre;
    view.cameraZ = -10;
    view.worldPerUnit = 10.0f / 1080.0f;
    view.canvasSize = {1920, 1080};
    view.outputPixels = {960, 540};  // half-size output: two canvas units a pixel
    return view;
}

class UIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Reset();
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Automation::Get().Reset();
        engine::EventSystem::Get().Reset();
        engine::Canvas::SetViewSource([this] { return view; });
    }
    void TearDown() override {
        engine::World::Get().Reset();
        engine::EventSystem::Get().Reset();
        engine::Automation::Get().Reset();
        engine::Input::Reset();
        engine::Canvas::SetViewSource(nullptr);
    }

    // Builds the scene (set-up code, no hooks until it is loaded) and loads it.
    void Build(const std::function<void(engine::Scene&, engine::SceneObject& canvasRoot)>& setup) {
        engine::World& world = engine::World::Get();
        world.RegisterScene(0, "UI", [&](engine::Scene& scene) {
            engine::SceneObject* root = scene.CreateObject("Canvas");
            root->UseTransform<engine::RectTransform>();
            canvas = root->AddComponent<engine::Canvas>();
            setup(scene, *root);
        });
        world.LoadSceneNow(0);
    }

    // One press and release at a canvas point, as one input step each.
    void Tap(engine::Vec2 at, int pointer = 1) {
        using K = engine::PointerEvent::Kind;
        engine::EventSystem::Get().Process({{K::Down, at, pointer}}, {});
        engine::EventSystem::Get().Process({{K::Up, at, pointer}}, {});
    }
    void Pointer(engine::PointerEvent::Kind kind, engine::Vec2 at, int pointer = 1) {
        engine::EventSystem::Get().Process({{kind, at, pointer}}, {});
    }

    engine::CanvasView view = FixedView();
    engine::Canvas* canvas = nullptr;
};

// Records the calls; textures are fake handles sized as asked.
class RecordingPainter : public engine::CanvasPainter {
public:
    struct Call {
        std::string what;  // "rect", "texture", "part", "geometry", "text"
        engine::RectF dst;
        std::vector<engine::Vertex> vertices;
        std::string text;
        int pixelSize = 0;
        float angle = 0;
    };
    std::vector<Call> calls;
    std::vector<std::string> texts;  // text textures asked for

    void FillRect(engine::RectF dst, engine::Color) override { calls.push_back({"rect", dst, {}, {}, 0, 0}); }
    void DrawTexture(const engine::Texture* t, engine::RectF dst, float angle, bool, bool, engine::Color) override {
        Call c{"texture", dst, {}, {}, 0, angle};
        for (const auto& [tex, info] : _textures) {
            if (tex == t) {
                c.text = info.text;
                c.pixelSize = info.pixelSize;
            }
        }
        if (!c.text.empty()) c.what = "text";
        calls.push_back(c);
    }
    void DrawTexturePart(const engine::Texture*, engine::RectF, engine::RectF dst, engine::Color) override {
        calls.push_back({"part", dst, {}, {}, 0, 0});
    }
    void DrawGeometry(const engine::Texture*, const engine::Vertex* v, int n, const int*, int) override {
        calls.push_back({"geometry", {}, std::vector<engine::Vertex>(v, v + n), {}, 0, 0});
    }
    const engine::Texture* SpriteTexture(const engine::Sprite&, int w, int h) override {
        return Make({"", 0, {static_cast<float>(w), static_cast<float>(h)}});
    }
    const engine::Texture* TextTexture(std::string_view utf8, int pixelSize, engine::Color) override {
        texts.emplace_back(utf8);
        return Make({std::string(utf8), pixelSize, MeasureText(utf8, pixelSize)});
    }
    engine::Vec2 TextureSize(const engine::Texture* t) override {
        for (const auto& [tex, info] : _textures) {
            if (tex == t) return info.size;
        }
        return {0, 0};
    }
    // Every code point half the pixel size wide, lines the pixel size tall.
    engine::Vec2 MeasureText(std::string_view utf8, int pixelSize) override { return Measure(utf8, pixelSize); }
    static engine::Vec2 Measure(std::string_view utf8, int pixelSize) {
        if (utf8.empty()) return {0, 0};
        int cps = 0;
        for (unsigned char c : utf8) cps += (c & 0xC0) != 0x80 ? 1 : 0;
        return {cps * pixelSize * 0.5f, static_cast<float>(pixelSize)};
    }

private:
    struct Info {
        std::string text;
        int pixelSize;
        engine::Vec2 size;
    };
    const engine::Texture* Make(Info info) {
        // Distinct fake addresses; never dereferenced.
        _storage.push_back(0);
        const auto* handle = reinterpret_cast<const engine::Texture*>(&_storage.back());
        _textures.push_back({handle, std::move(info)});
        return handle;
    }
    std::vector<std::pair<const engine::Texture*, Info>> _textures;
    std::deque<char> _storage;
};

}  // namespace test
