#include "scenes/GameScene.h"

#include "scenes/PanelTemplates.h"

#include "audio/AudioMgr.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/AssetLoader.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/platform/App.h"
#include "players/AutoPlayer.h"
#include "game/BgImgPanel.h"
#include "game/FadeIn.h"
#include "game/GameMgr.h"
#include "game/MainCameraController.h"
#include "players/PlayReport.h"
#include "game/ShopItemCsv.h"
#include "rewards/AdsMgr.h"
#include "rewards/CheckAds.h"
#include "engine/ads/Ads.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIFactory.h"
#include "scenes/LevelTemplates.h"
#include "ui/HUDPanel.h"
#include "ui/UICanvas.h"
#include "scenes/RunTemplates.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Pelto {
namespace {

// ---- layout of the run, world units
// The camera starts halfway up its band (3.7 to 5.5) at the left end of the course.
constexpr engine::Vec3 kCameraStart{0, 4.5f, -10};
// The player's bird plays this far behind the camera's centre and a little above it.
constexpr float kBirdBehindCamera = 4.0f;
constexpr float kBirdAboveCamera = 1.0f;
// It flies in from above the left edge of the view.
constexpr engine::Vec3 kStartPoint{-12, 8.5f, 1};
// The top zone hangs above the bird's play x, half a unit below the top of the view: the bird stops
// rising 2 units below it.
constexpr float kTopZoneAboveCamera = 4.5f;
// The kill zone lies just below the view until the finish, then becomes the floor at the bottom.
constexpr engine::Vec3 kKillZoneStart{0, -6.0f, 0};
constexpr engine::Vec2 kKillZoneSize{60, 1};
// The finish marker stands where the level moves it; "Pass1" this far before it. Close enough that a
// bird kept up by calls until "Pass1" (the call buttons go there) still hangs in the air with its
// stack at "Pass2", 2 s later at speed 1 (a stay lasts 3 s): the birds above the finish floor are
// cashed in. From further away every bird would have sunk below the floor and flown off.
constexpr engine::Vec3 kFinishStart{100, 4.5f, 0};
constexpr float kPass1Before = 2.0f;
constexpr engine::Vec2 kFinishTriggerSize{1, 40};

// ---- background, canvas units (the view is 1080 tall)
constexpr float kCanvasUnit = 10.0f / 1080.0f;
constexpr float kBackgroundDepth = 20;  // behind the course, in front of the camera's far side
constexpr engine::Vec3 kStartImgAt{0, 0, 0};
constexpr engine::Vec3 kEndImgAt{0, -600, 0};
// Units of the start picture's frame, in canvas units: its low mark (-370) is then below the view.
constexpr float kStartFrameScale = 3.0f;
// The start and end pictures are 2.5:1 with no sky of their own, wider than a 21:9 view; so is the sky.
constexpr engine::Vec2 kPictureSize{2700, 1080};
constexpr engine::Vec2 kSkySize{2700, 1080};
constexpr int kSkyOrder = -200;
constexpr int kPictureOrder = -100;

constexpr float kFlyFrameRate = 12;

// One entry per skin the shop table offers, by its number; nothing is loaded for a number it skips.
void FillSkinLists(GameMgr& mgr) {
    for (const ShopItemCsv::Skin& skin : mgr.ShopTable().GetSkins()) {
        const int n = skin.id;
        std::vector<engine::SpritePtr> frames;
        for (int f = 0; f < 4; ++f) frames.push_back(engine::Sprites::Load(fmt::format("Sprite/skins/{}/fly{}", n, f)));
        mgr.m_mainBirdAnimtorControllers.Set(
            n, std::make_shared<engine::AnimatorController>("Fly", std::move(frames), kFlyFrameRate));
        mgr.m_mainBirdDeadSprites.Set(n, engine::Sprites::Load(fmt::format("Sprite/skins/{}/dead", n)));
        mgr.m_callBirdSprites.Set(n, engine::Sprites::Load(fmt::format("Sprite/skins/{}/called", n)));
    }
}

engine::SceneObject* Picture(engine::Scene& scene, engine::SceneObject& parent, const char* name,
                             const char* sprite, engine::Vec3 at, engine::Vec2 size, int order) {
    engine::SceneObject* o = scene.CreateObject(name, &parent);
    o->transform().SetLocalPosition(at);
    auto* r = o->AddComponent<engine::SpriteRenderer>(engine::Sprites::Load(sprite));
    r->SetSize(size);
    r->SetSortingOrder(order);
    return o;
}

engine::SceneObject* Trigger(engine::Scene& scene, engine::SceneObject* parent, const char* name, const char* tag,
                             engine::Vec3 at, engine::Vec2 size, bool trigger) {
    engine::SceneObject* o = scene.CreateObject(name, parent);
    o->SetTag(tag);
    o->transform().SetLocalPosition(at);
    o->AddComponent<engine::BoxCollider2D>(size, engine::Vec2{}, trigger);
    return o;
}

}  // namespace

void SetupGameScene(engine::Scene& scene) {
    // camera
    engine::SceneObject* cameraObj = scene.CreateObject("Main Camera");
    cameraObj->transform().SetPosition(kCameraStart);
    auto* camera = cameraObj->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(5);
    cameraObj->AddComponent<MainCameraController>();

    // background: a panel in canvas units centred on the view, drawn behind everything
    engine::SceneObject* bgObj = scene.CreateObject("BgImgPanel", cameraObj);
    bgObj->transform().SetLocalPosition({0, 0, kBackgroundDepth});
    bgObj->transform().SetLocalScale({kCanvasUnit, kCanvasUnit, 1});
    Picture(scene, *bgObj, "Sky", "Sprite/bg/sky", {0, 0, 1}, kSkySize, kSkyOrder);
    // The start picture lies in a frame of coarser units, so that its sinking to its low mark takes it
    // out of the view whole: the run then flies through open sky.
    engine::SceneObject* startFrame = scene.CreateObject("StartFrame", bgObj);
    startFrame->transform().SetLocalScale({kStartFrameScale, kStartFrameScale, 1});
    engine::SceneObject* startImg = Picture(scene, *startFrame, "StartImg", "Sprite/bg/start", kStartImgAt,
                                            kPictureSize * (1.0f / kStartFrameScale), kPictureOrder);
    engine::SceneObject* endImg =
        Picture(scene, *bgObj, "EndImg", "Sprite/bg/end", kEndImgAt, kPictureSize, kPictureOrder);
    endImg->AddComponent<FadeIn>();
    endImg->SetActive(false);
    auto* bg = bgObj->AddComponent<BgImgPanel>();
    bg->StartImg = &startImg->transform();
    bg->EndImg = &endImg->transform();

    // start and end of the fly-in
    engine::SceneObject* startPoint = scene.CreateObject("StartPoint");
    startPoint->transform().SetPosition(kStartPoint);
    engine::SceneObject* endPoint = scene.CreateObject("EndPoint");
    endPoint->transform().SetPosition(
        {kCameraStart.x - kBirdBehindCamera, kCameraStart.y + kBirdAboveCamera, kStartPoint.z});

    // the finish marker: "Pass1" before it, "Pass2" at it
    engine::SceneObject* finish = scene.CreateObject("PassGamePos");
    finish->transform().SetPosition(kFinishStart);
    Trigger(scene, finish, "Pass1", "Pass1", {-kPass1Before, 0, 0}, kFinishTriggerSize, true);
    Trigger(scene, finish, "Pass2", "Pass2", {0, 0, 0}, kFinishTriggerSize, false);
    SetupLevel(scene, *finish);

    // the game manager travels with the camera, and the kill zone and the top zone with it
    engine::SceneObject* mgrObj = scene.CreateObject("GameMgr");
    mgrObj->transform().SetPosition(kCameraStart);
    engine::SceneObject* killZone =
        Trigger(scene, mgrObj, "KillZone", "KillZone", kKillZoneStart, kKillZoneSize, true);
    engine::SceneObject* topZone = scene.CreateObject("TopZone", mgrObj);
    topZone->transform().SetLocalPosition({-kBirdBehindCamera, kTopZoneAboveCamera, 0});

    auto* mgr = mgrObj->AddComponent<GameMgr>();
    mgr->m_templateMainBird = MainBirdTemplate();
    mgr->m_templateCalledBird = CalledBirdTemplate();
    mgr->m_MainCamera = cameraObj;
    mgr->m_killZone = killZone;
    mgr->m_TopZone = topZone;
    mgr->m_gamePassPos = finish;
    mgr->m_startPoint = &startPoint->transform();
    mgr->m_endPoint = &endPoint->transform();
    FillSkinLists(*mgr);

    // audio: effects first, music second
    engine::SceneObject* audioObj = scene.CreateObject("AudioMgr");
    audioObj->AddComponent<engine::AudioSource>();
    audioObj->AddComponent<engine::AudioSource>();
    audioObj->AddComponent<AudioMgr>();

    // ads: the manager takes the stand-ins' identifiers
    auto* adsMgr = scene.CreateObject("AdsMgr")->AddComponent<Mornel::AdsMgr>();
    const engine::AdsSettings& adIds = engine::Ads::settings();
    adsMgr->m_serviceAdsIDAndroid = adIds.serviceGameId;
    adsMgr->m_serviceRewardedVideo_PlacemantID = adIds.serviceRewardedPlacement;
    adsMgr->m_serviceVideo_PlacemantID = adIds.serviceVideoPlacement;
    adsMgr->m_networkUIDAndroid = adIds.networkAppId;
    adsMgr->m_interstitialIdAndroid = adIds.interstitialUnit;
    adsMgr->m_bannerIDAndroid = adIds.bannerUnit;
    adsMgr->m_rewardVideoIDAndroid = adIds.rewardedUnit;

    scene.CreateObject("CheckAds")->AddComponent<CheckAds>();

    SetupPanels(scene);

    // the game's own player, on request
    if (const engine::AppConfig& config = engine::App::Get().config(); config.autoplay) {
        scene.CreateObject("AutoPlayer")->AddComponent<AutoPlayer>()->SetSkill(Skill::Named(config.skill),
                                                                                config.seed.value_or(0));
    }
    // the summary of the first run, for the level report
    if (!engine::App::Get().config().report.empty()) scene.CreateObject("PlayReport")->AddComponent<PlayReport>();
}

}  // namespace Pelto
