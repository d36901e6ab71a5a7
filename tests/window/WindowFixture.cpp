// A real window for the window test: sprites, a line of text and a clickable rectangle. The test
// clicks the rectangle from outside (xdotool under Xvfb); the click handler writes the marker file
// "clicked" and a screenshot, then ends the program with status 0. Unclicked, it gives up after
// 20 seconds with status 1.
//
//   flockup_window_fixture OUT_DIR
//
// OUT_DIR gets the fixture's sprites, its data folder, "ready" once the window shows its frames,
// and, on the click, "clicked" and "shot.png".
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/App.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The button, in canvas units, anchored to the middle of the canvas (1920 wide at 16:9, wider on
// wider windows).
constexpr Vec2 kButtonSize{400, 200};
RectF Button() {
    const Vec2 canvas = Window::canvasSize();
    return {(canvas.x - kButtonSize.x) / 2, (canvas.y - kButtonSize.y) / 2, kButtonSize.x, kButtonSize.y};
}
constexpr int kReadyFrame = 10;

fs::path g_out;
bool g_clicked = false;

bool Inside(Vec2 p, RectF r) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

void WriteSprite(const std::string& name, const std::string& fill) {
    fs::create_directories(g_out / "assets" / "Sprite");
    std::ofstream(g_out / "assets" / "Sprite" / (name + ".svg"))
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
           "<circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"" << fill << "\"/></svg>";
}

// Presses and releases on the button make a click, as a finger or the mouse would.
class ClickTarget : public Component {
public:
    void Update() override {
        if (++_frames == kReadyFrame) std::ofstream(g_out / "ready") << "ready\n";
        for (const PointerEvent& e : Input::pointers()) {
            if (e.kind == PointerEvent::Kind::Down) {
                _pressed = Inside(e.canvas, Button());
                _log += "down " + std::to_string(e.pointerId) + " " + std::to_string(static_cast<int>(e.canvas.x)) +
                        " " + std::to_string(static_cast<int>(e.canvas.y)) + "\n";
            } else if (e.kind == PointerEvent::Kind::Up) {
                if (_pressed && Inside(e.canvas, Button()) && !g_clicked) OnClick();
                _pressed = false;
            }
        }
    }

private:
    void OnClick() {
        g_clicked = true;
        Device::Vibrate();  // no controller here: nothing, but counted
        const bool shot = Window::SaveShot(g_out / "shot.png");
        std::ofstream(g_out / "clicked") << _log << "vibrations " << Device::vibrations() << "\nshot "
                                         << (shot ? "yes" : "no") << "\n";
        World::Get().Quit();
    }
    int _frames = 0;
    bool _pressed = false;
    std::string _log;
};

void DrawButton() {
    Renderer& r = Renderer::Get();
    const float s = r.canvasScale();
    const RectF button = Button();
    const Vec2 at = r.CanvasToScreen({button.x, button.y});
    r.FillRect({at.x, at.y, button.w * s, button.h * s}, {40, 160, 60, 255});
    const int size = static_cast<int>(64 * s);
    if (const Texture* text = r.TextTexture("Click me", size > 0 ? size : 1, Color::White())) {
        const Vec2 t = Renderer::TextureSize(text);
        r.DrawTexture(text, {at.x + (button.w * s - t.x) / 2, at.y + (button.h * s - t.y) / 2, t.x, t.y});
    }
}

void BuildScene(Scene&) {
    World& world = World::Get();
    SceneObject* camera = world.CreateObject("Main Camera");
    camera->transform().SetPosition({0, 0, -10});
    camera->AddComponent<Camera>()->SetBackgroundColor({49, 77, 121, 255});
    const struct {
        const char* name;
        Vec3 at;
    } sprites[] = {{"red", {-6, 2, 0}}, {"yellow", {6, 2, 0}}, {"red", {-6, -3, 0}}, {"yellow", {6, -3, 0}}};
    for (const auto& s : sprites) {
        SceneObject* o = world.CreateObject(s.name);
        o->transform().SetPosition(s.at);
        o->AddComponent<SpriteRenderer>(Sprites::Load(std::string("Sprite/") + s.name))->SetSize({2, 2});
    }
    world.CreateObject("Button")->AddComponent<ClickTarget>();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: flockup_window_fixture OUT_DIR\n");
        return 2;
    }
    g_out = argv[1];
    fs::create_directories(g_out);
    WriteSprite("red", "#e03020");
    WriteSprite("yellow", "#f0d000");

    AppConfig config;
    config.dataDir = g_out / "data";
    config.assetsOverlay = g_out / "assets";
    config.seconds = 20;
    World::Get().RegisterScene(0, "Window", BuildScene);
    RenderSystem::SetOverlay("button", DrawButton, RenderSystem::kCanvasOrder);
    App& app = App::Get();
    if (!app.Init(config, {})) return 1;
    while (app.Frame()) {
    }
    app.Shutdown();
    return g_clicked ? 0 : 1;
}
