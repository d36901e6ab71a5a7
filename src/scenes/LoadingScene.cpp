#include "scenes/LoadingScene.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/App.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIFactory.h"
#include "scenes/PanelTemplates.h"
#include "ui/DontDestroyObj.h"
#include "ui/Loading.h"
#include "ui/LoadingBarLook.h"
#include "ui/PanelDump.h"

namespace Pelto {

void SetupLoadingScene(engine::Scene& scene, bool debug) {
    engine::Canvas& canvas = engine::CreateCanvas(scene, "LoadingCanvas");
    engine::SceneObject& root = canvas.sceneObject();
    engine::CreatePanel(root, "bg", engine::Color::White(), engine::Sprites::Load("Sprite/loading/bg"));
    engine::Image& logo = engine::CreateImage(root, "logo", engine::Sprites::Load("Sprite/loading/logo"), {900, 450});
    engine::PlaceAt(engine::RectOf(logo), {0.5f, 0.5f}, {0, 120}, {900, 450});
    logo.SetPreserveAspect(true);
    logo.SetRaycastTarget(false);

    constexpr engine::Vec2 kBar{1000, 48};
    engine::Slider& bar = engine::CreateSlider(root, "loadingSlider", kBar);
    engine::PlaceAt(engine::RectOf(bar), {0.5f, 0}, {0, 190}, kBar);
    bar.SetInteractable(false);
    bar.sceneObject().GetComponent<engine::Image>()->SetSprite(engine::Sprites::Load("Sprite/ui/bar_bg"));
    bar.sceneObject().GetComponent<engine::Image>()->SetColor(engine::Color::White());
    if (engine::RectTransform* fill = bar.fillRect()) {
        auto* image = fill->sceneObject().GetComponent<engine::Image>();
        image->SetSprite(engine::Sprites::Load("Sprite/ui/bar_fill"));
        image->SetColor({255, 255, 255, 0});  // the look below draws the fill
    }
    engine::Image& shown = engine::CreateImage(bar.sceneObject(), "shownFill", engine::Sprites::Load("Sprite/ui/bar_fill"), kBar);
    engine::StretchToParent(engine::RectOf(shown));
    shown.SetRaycastTarget(false);
    shown.SetFillMethod(engine::Image::FillMethod::Horizontal);
    shown.SetFillOrigin(engine::Image::Left);
    shown.SetFillAmount(0);

    auto* loading = scene.CreateObject("Loading")->AddComponent<Loading>();
    // A page looks at the load often: its title comes within a second of the navigation (the page's
    // own bar has already shown the download; the game scene's load is as short, Scenes.cpp).
    if (engine::App::InPage()) loading->m_waitTimeSecs = kPageLoadSeconds;
    loading->m_loadingSlider = &bar;
    auto* look = bar.sceneObject().AddComponent<LoadingBarLook>();
    look->m_loading = loading;
    look->m_fill = &shown;
    // full a moment before the first look's wait ends, when a quick load's game scene comes in
    look->m_fillTime = loading->m_waitTimeSecs * 0.8f;

    // The dump lists the panels here too, all of them hidden.
    RegisterPanelDump();

    if (debug) {
        auto* keep = scene.CreateObject("DontDestroyObj")->AddComponent<DontDestroyObj>();
        keep->CloneTempList.push_back(DebugLogTemplate());
    }
}

void SetupLoadingScene(engine::Scene& scene) { SetupLoadingScene(scene, engine::App::Get().config().debug); }

}  // namespace Pelto
