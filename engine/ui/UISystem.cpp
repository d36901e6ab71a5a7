#include "engine/ui/UISystem.h"

#include "engine/core/World.h"
#include "engine/platform/Automation.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasPainter.h"
#include "engine/ui/EventSystem.h"

#include <vector>

namespace engine {

void UISystem::Install() {
    World::Get().SetPhase(FramePhase::Input, &UISystem::InputStep);
    RenderSystem::SetOverlay("ui", &UISystem::DrawCanvases);
    Automation& automation = Automation::Get();
    automation.SetLocator([](const std::string& name) { return EventSystem::Get().Locate(name); });
    automation.SetHitTester([](Vec2 point) { return EventSystem::Get().HitTest(point); });
    automation.SetTyper(
        [](const std::string& name, const std::string& text) { return EventSystem::Get().Type(name, text); });
}

void UISystem::InputStep() {
    // The canvases where the camera is now, so that what is hit is what was drawn.
    Canvas::UpdateAll();
    EventSystem::Get().Process(Input::pointers(), Input::keys(), Input::texts());
    Input::DispatchBack();
}

void UISystem::DrawCanvases() {
    static RendererPainter painter;
    static std::vector<Canvas*> canvases;
    // The ticks may have moved the camera and the controls: follow them before drawing.
    Canvas::UpdateAll();
    Canvas::CollectShown(canvases);
    for (Canvas* c : canvases) c->Draw(painter);
}

}  // namespace engine
