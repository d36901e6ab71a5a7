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
        image->SetColor(engine::Color::White());
    }

    auto* loading = scene.CreateObject("Loading")->AddComponent<Loading>();
    loading->m_loadingSlider = &bar;

    // The dump lists the panels here too, all of them hidden.
    RegisterPanelDump();

    if (debug) {
        auto* keep = scene.CreateObject("DontDestroyObj")->AddComponent<DontDestroyObj>();
        keep->CloneTempList.push_back(DebugLogTemplate());
    }
}

void SetupLoadingScene(engine::Scene& scene) { SetupLoadingScene(scene, engine::App::Get().config().debug); }

}  // namespace Pelto
