#include "scenes/PanelTemplates.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/App.h"
#include "engine/platform/AssetLoader.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"
#include "game/DeathCue.h"
#include "game/GameMgr.h"
#include "game/ShopItemCsv.h"
#include "scenes/LevelTemplates.h"
#include "ui/BackKey.h"
#include "ui/ButtonController.h"
#include "ui/DebugPanel.h"
#include "ui/DoubleTimesPanel.h"
#include "ui/GridLayout.h"
#include "ui/GuidePages.h"
#include "ui/HUDPanel.h"
#include "ui/HudSkin.h"
#include "ui/LogPrint.h"
#include "ui/LogTool.h"
#include "ui/MsgBox.h"
#include "ui/NewPlayerPanel.h"
#include "ui/OverPanel.h"
#include "ui/OfferGold.h"
#include "ui/PanelDump.h"
#include "ui/PausePanel.h"
#include "ui/ResultSummary.h"
#include "ui/SaveNotice.h"
#include "ui/ShopPanel.h"
#include "ui/ShopLooks.h"
#include "ui/ShopPanelItem.h"
#include "ui/ShowMsg.h"
#include "ui/StartPanel.h"
#include "ui/SwitchIcon.h"
#include "ui/UICanvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace Pelto {
namespace {

using engine::Vec2;

// ---- look
constexpr engine::Color kClear{0, 0, 0, 0};
constexpr engine::Color kShade{10, 20, 40, 170};
constexpr engine::Color kDarkShade{10, 20, 40, 215};
constexpr engine::Color kInk{40, 44, 60, 255};
constexpr engine::Color kLight{255, 255, 255, 255};
constexpr engine::Color kGold{255, 206, 60, 255};
constexpr engine::Color kCoral{220, 50, 90, 255};

// ---- sizes, canvas units (1080 tall; 1440 wide at 4:3, 2520 at 21:9)
// The play buttons sit in the lower corners under the thumbs, a thumb's width from the edges.
constexpr Vec2 kPlayButton{270, 270};
constexpr Vec2 kCastButton{230, 230};
constexpr float kThumbInset = 200;
constexpr Vec2 kTopButton{140, 140};
constexpr Vec2 kWideButton{440, 150};
constexpr Vec2 kShopCell{290, 290};
constexpr int kShopColumns = 4;

engine::SpritePtr Sprite(const char* path) { return engine::Sprites::Load(path); }

// Every button answers a press by shrinking a little.
void PressFeedback(engine::SceneObject& control, engine::RectTransform* scaled = nullptr) {
    auto* feedback = control.AddComponent<ButtonController>();
    if (scaled) feedback->trans = scaled;  // otherwise the control's own rectangle
}

// An object over its whole parent that draws nothing and takes no pointer.
engine::SceneObject& Layer(engine::SceneObject& parent, const char* name) {
    engine::RectTransform& rect = engine::CreateUIObject(parent, name);
    engine::StretchToParent(rect);
    return rect.sceneObject();
}

engine::Image& Picture(engine::SceneObject& parent, const char* name, const char* sprite, Vec2 anchor, Vec2 at,
                       Vec2 size) {
    engine::Image& image = engine::CreateImage(parent, name, Sprite(sprite), size);
    engine::PlaceAt(engine::RectOf(image), anchor, at, size);
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    return image;
}

engine::Text& Label(engine::SceneObject& parent, const char* name, std::string text, int fontSize, Vec2 anchor,
                    Vec2 at, Vec2 size, engine::Color color = kLight) {
    engine::Text& label = engine::CreateText(parent, name, std::move(text), fontSize, size, color);
    engine::PlaceAt(engine::RectOf(label), anchor, at, size);
    // Light letters carry a dark outline: they read on the light sky as on a dark shade.
    if (color.r + color.g + color.b > 450) label.SetOutline(kInk, 3.5f);
    return label;
}

// A control whose answer is a sound of its own (the call, the drop, the lightning), or the sound
// itself coming and going (the sound switches), presses without the click.
void NoClick(engine::SceneObject& control) {
    if (auto* feedback = control.GetComponent<ButtonController>()) feedback->m_click = false;
}

// A button on a sprite plate, with a text label and/or an icon over it.
engine::Button& Button(engine::SceneObject& parent, const char* name, std::string label, const char* plate,
                       const char* icon, Vec2 anchor, Vec2 at, Vec2 size) {
    engine::Button& button = engine::CreateButton(parent, name, std::move(label), size, Sprite(plate));
    engine::SceneObject& o = button.sceneObject();
    engine::PlaceAt(engine::RectOf(button), anchor, at, size);
    o.GetComponent<engine::Image>()->SetColor(kLight);
    if (engine::Text* text = engine::ButtonLabel(button)) {
        text->SetColor(kLight);
        text->SetOutline(kInk, 3.0f);
    }
    if (icon) {
        const float side = std::min(size.x, size.y) * 0.62f;
        engine::Text* text = engine::ButtonLabel(button);
        const bool labelled = text && !text->text().empty();
        // With a label the icon stands at the left end, the label beside it.
        engine::Image& image = Picture(o, "icon", icon, {labelled ? 0.0f : 0.5f, 0.5f},
                                       {labelled ? side * 0.5f + size.y * 0.2f : 0.0f, 0}, {side, side});
        if (labelled) engine::RectOf(*text).SetOffsetMin({side + size.y * 0.3f, 8});
        image.sceneObject().SetSiblingIndex(0);
    }
    PressFeedback(o);
    return button;
}

// A round switch with its icon, struck through while it is off; the "on" mark shows while it is on,
// the "off" mark beneath it. `icon` names the "on" picture; "_off" after it is the other.
engine::Toggle& Switch(engine::SceneObject& parent, const char* name, const char* icon, Vec2 anchor, Vec2 at) {
    engine::Image& plate = engine::CreateImage(parent, name, Sprite("Sprite/ui/button_round"), kTopButton);
    engine::SceneObject& o = plate.sceneObject();
    engine::PlaceAt(engine::RectOf(plate), anchor, at, kTopButton);
    engine::Image& picture = Picture(o, "icon", icon, {0.5f, 0.5f}, {0, 0}, kTopButton * 0.6f);
    const Vec2 mark = kTopButton * 0.36f;
    Picture(o, "Background", "Sprite/ui/toggle_off", {1, 0}, {-mark.x * 0.35f, mark.y * 0.35f}, mark);
    engine::Image& on = Picture(o, "Checkmark", "Sprite/ui/toggle_on", {1, 0}, {-mark.x * 0.35f, mark.y * 0.35f}, mark);
    auto* toggle = o.AddComponent<engine::Toggle>();
    toggle->SetTargetGraphic(&plate);
    toggle->SetGraphic(&on);
    toggle->SetIsOnWithoutNotify(true);
    auto* look = o.AddComponent<SwitchIcon>();
    look->m_toggle = toggle;
    look->m_icon = &picture;
    look->m_on = Sprite(icon);
    look->m_off = engine::Sprites::Load(std::string(icon) + "_off");
    PressFeedback(o);
    return *toggle;
}

// A full-screen panel: a shade that covers (and takes the pointer from) what lies under it, with a
// framed card in its middle. Returns the card.
engine::SceneObject& Card(engine::SceneObject& panel, const char* sprite, Vec2 size) {
    engine::Image& card = engine::CreateImage(panel, "card", Sprite(sprite), size);
    engine::PlaceAt(engine::RectOf(card), {0.5f, 0.5f}, {0, 0}, size);
    return card.sceneObject();
}

// The shop table of this load: the game manager's when the scene has one (it reads the table once
// and shares it), otherwise one read here.
const ShopItemCsv& ShopTableOf(engine::Scene& scene, std::unique_ptr<ShopItemCsv>& own) {
    for (const auto& root : scene.roots()) {
        if (auto* mgr = root->GetComponent<GameMgr>()) return mgr->ShopTable();
    }
    own = std::make_unique<ShopItemCsv>();
    if (auto text = engine::AssetLoader::Instance().LoadText(ShopItemCsv::kAssetPath)) own->Load(*text);
    return *own;
}

// ---- the panels

engine::SceneObject& BuildHud(engine::SceneObject& root) {
    engine::SceneObject& hud = Layer(root, "hudPanel");
    auto* panel = hud.AddComponent<HUDPanel>();

    // "progress": the level bar across the top, the two level numbers at its ends
    engine::SceneObject& progress = Layer(hud, "progress");
    // narrow enough that the score and the gold beside it fit at 4:3 (1440 wide)
    constexpr Vec2 kBar{560, 40};
    engine::Slider& slider = engine::CreateSlider(progress, "gameSlider", kBar);
    engine::PlaceAt(engine::RectOf(slider), {0.5f, 1}, {0, -70}, kBar);
    slider.SetInteractable(false);
    // Not to be dragged, yet drawn solid: a see-through bar lets the clouds behind it show through,
    // as if they were drawn over it.
    engine::ColorBlock solid = slider.colors();
    solid.disabled = kLight;
    slider.SetColors(solid);
    slider.sceneObject().GetComponent<engine::Image>()->SetSprite(Sprite("Sprite/ui/bar_bg"));
    slider.sceneObject().GetComponent<engine::Image>()->SetColor(kLight);
    if (engine::RectTransform* fill = slider.fillRect()) {
        auto* image = fill->sceneObject().GetComponent<engine::Image>();
        image->SetSprite(Sprite("Sprite/ui/bar_fill"));
        image->SetColor(kLight);
    }
    Picture(progress, "prevLevelPlate", "Sprite/ui/button_round", {0.5f, 1}, {-340, -70}, {110, 110});
    Picture(progress, "nextLevelPlate", "Sprite/ui/button_round", {0.5f, 1}, {340, -70}, {110, 110});
    panel->m_prevLevelText = &Label(progress, "prevLevelText", "1", 54, {0.5f, 1}, {-340, -70}, {100, 90});
    panel->m_nextLevelText = &Label(progress, "nextLevelText", "2", 54, {0.5f, 1}, {340, -70}, {100, 90});
    panel->m_gameSlider = &slider;

    // the pause control in the top left corner, the run's score beside it, its gold at the top right
    engine::Button& pause = Button(hud, "pauseButton", "", "Sprite/ui/button_round", "Sprite/ui/icon_pause", {0, 1},
                                   {100, -100}, {130, 130});
    pause.onClick.AddPersistentListener([] {
        if (UICanvas* ui = UICanvas::Instance()) ui->ShowPausePanel();
    });
    hud.AddComponent<PauseOnFocusLoss>();
    // (clear of the level bar's plates also at 4:3)
    Label(hud, "scoreLabel", "SCORE", 34, {0, 1}, {265, -58}, {190, 44}, kLight)
        .SetAlignment(engine::Text::Align::Left);
    engine::Text& score = Label(hud, "scoreText", "0", 72, {0, 1}, {265, -118}, {190, 84});
    score.SetAlignment(engine::Text::Align::Left);
    panel->m_scoreText = &score;
    Picture(hud, "goldIcon", "Sprite/ui/coin_small", {1, 1}, {-260, -75}, {80, 80});
    engine::Text& gold = Label(hud, "goldText", "0", 72, {1, 1}, {-120, -75}, {180, 100}, kGold);
    gold.SetAlignment(engine::Text::Align::Left);
    panel->m_goldText = &gold;
    // the finish coin counter under it (every coin flies there) with its doubling mark
    engine::Text& counter = Label(hud, "AddGoldText", "0", 96, {1, 1}, {-260, -200}, {220, 130}, kGold);
    counter.sceneObject().SetActive(false);
    panel->m_AddGoldText = &counter;
    engine::Text& mark = Label(hud, "Xtxt", "x2", 64, {1, 1}, {-90, -200}, {120, 100}, kGold);
    mark.sceneObject().SetActive(false);
    panel->m_Xtxt = &mark;
    engine::RectTransform& effects = engine::CreateUIObject(hud, "goldEffects");
    engine::PlaceAt(effects, {1, 1}, {-260, -330}, {10, 10});
    panel->m_addGoldEffectParent = &effects.sceneObject();
    panel->m_addGoldEffectTemplate = GoldEffectTextTemplate();

    // "skill": call under the left thumb; uncall under the right, the skill's cast beside it
    engine::SceneObject& skill = Layer(hud, "skill");
    // Both show the bird of the skin in use, with a mark for what they do.
    engine::Button& call = Button(skill, "callButton", "", "Sprite/ui/button_round", nullptr, {0, 0},
                                  {kThumbInset, kThumbInset}, kPlayButton);
    engine::Button& uncall = Button(skill, "uncallButton", "", "Sprite/ui/button_round", nullptr, {1, 0},
                                    {-kThumbInset, kThumbInset}, kPlayButton);
    auto* skins = hud.AddComponent<HudSkin>();
    for (engine::Button* b : {&call, &uncall}) {
        engine::Image& bird = Picture(b->sceneObject(), "skinIcon", "Sprite/skins/1/called", {0.5f, 0.5f},
                                      {-14, 10}, kPlayButton * 0.66f);
        skins->m_icons.push_back(&bird);
        Picture(b->sceneObject(), "mark", b == &call ? "Sprite/ui/icon_mark_plus" : "Sprite/ui/icon_mark_down",
                {0.5f, 0.5f}, {62, -62}, kPlayButton * 0.34f);
    }
    // the stack's count over the call button: the tower under the player's bird, counted
    // (one group, enlarged while part of the tower hangs below the view)
    engine::RectTransform& stackGroup = engine::CreateUIObject(hud, "stack");
    engine::PlaceAt(stackGroup, {0, 0}, {kThumbInset + 5, kThumbInset + 200}, {250, 100});
    engine::SceneObject& group = stackGroup.sceneObject();
    engine::Image& stackBird = Picture(group, "stackIcon", "Sprite/skins/1/called", {0.5f, 0.5f}, {-55, 0}, {90, 90});
    skins->m_icons.push_back(&stackBird);
    engine::Text& stack = Label(group, "stackText", "x0", 60, {0.5f, 0.5f}, {55, 0}, {140, 90});
    stack.SetAlignment(engine::Text::Align::Left);
    skins->m_stackText = &stack;
    skins->m_stackGroup = &stackGroup;
    const Vec2 castAt{-kThumbInset - kPlayButton.x * 0.5f - kCastButton.x * 0.5f - 40, kThumbInset + 60};
    Picture(skill, "castRing", "Sprite/ui/skill_ring", {1, 0}, castAt, kCastButton);
    engine::Button& cast =
        Button(skill, "castButton", "", "Sprite/ui/skill_fill", "Sprite/ui/icon_cast", {1, 0}, castAt, kCastButton);
    auto* charge = cast.sceneObject().GetComponent<engine::Image>();
    charge->SetFillMethod(engine::Image::FillMethod::Radial360);
    charge->SetFillOrigin(engine::Image::RadialTop);
    charge->SetFillAmount(0);
    panel->m_callButton = &call.sceneObject();
    panel->m_uncallButton = &uncall.sceneObject();
    panel->m_castButton = &cast.sceneObject();
    for (engine::Button* b : {&call, &uncall, &cast}) NoClick(b->sceneObject());
    return hud;
}

engine::SceneObject& BuildStart(engine::SceneObject& root) {
    engine::Image& shade = engine::CreatePanel(root, "startPanel", kClear);
    engine::SceneObject& o = shade.sceneObject();
    auto* panel = o.AddComponent<StartPanel>();
    Picture(o, "title", "Sprite/ui/title_logo", {0.5f, 1}, {0, -300}, {800, 280});
    engine::Button& start = Button(o, "startClick", "Play", "Sprite/ui/button_green", "Sprite/ui/icon_play",
                                   {0.5f, 0}, {0, 250}, {520, 180});
    engine::Button& shop = Button(o, "shopButton", "", "Sprite/ui/button_round", "Sprite/ui/icon_shop", {0, 0},
                                  {kThumbInset, kThumbInset}, {230, 230});
    engine::Button& quit = Button(o, "quitButton", "", "Sprite/ui/button_red", "Sprite/ui/icon_quit", {0, 1},
                                  {110, -110}, kTopButton);
    Picture(o, "totalGoldIcon", "Sprite/ui/coin_small", {0, 1}, {260, -110}, {80, 80});
    engine::Text& total = Label(o, "totalGoldTxt", "0", 64, {0, 1}, {430, -110}, {240, 100}, kGold);
    total.SetAlignment(engine::Text::Align::Left);
    // The switches sit low on the left beside the shop, under the thumb: the course's first clouds
    // show on the right of the title (a switch on a storm cloud reads badly), and the guide's card,
    // the logo it moves up and the debug panel keep to the middle and the top.
    engine::Toggle& shake = Switch(o, "shakeToggle", "Sprite/ui/icon_vibrate", {0, 0}, {430, 115});
    engine::Toggle& sound = Switch(o, "soundToggle", "Sprite/ui/icon_sound", {0, 0}, {600, 115});
    NoClick(sound.sceneObject());
    // the level Play starts, over the right half of the Play button (clear of the nest)
    panel->m_levelText = &Label(o, "levelText", "Level 1", 64, {0.5f, 0}, {130, 392}, {420, 86});
    panel->m_startClick = &start;
    panel->m_shopButton = &shop;
    panel->m_quitButton = &quit;
    // A page cannot close its tab: where quitting is not possible the title offers no quit.
    if (!engine::App::CanQuit()) quit.sceneObject().SetActive(false);
    panel->m_soundToggle = &sound;
    panel->m_shakeToggle = &shake;
    panel->m_totalGoldTxt = &total;
    // the answer to a purchase or a new choice in the shop, over the Play button
    engine::Text& answer = Label(o, "shopAnswer", "", 60, {0.5f, 0}, {0, 480}, {1000, 90}, kLight);
    o.AddComponent<ShopAnswer>()->m_text = &answer;
    // under the logo: a copy that saves nothing says so
    engine::Text& notSaving = Label(o, "notSavingTxt", "", 44, {0.5f, 1}, {0, -480}, {1400, 70}, kLight);
    notSaving.sceneObject().SetActive(false);
    panel->m_notSavingTxt = &notSaving;
    return o;
}

// One line of the guide: a picture and a few words beside it, the words kept clear of the card's
// right edge by a margin as wide as its frame and more.
constexpr float kGuideWordsLeft = 615;
constexpr float kGuideWordsWidth = 470;  // to 1085 on a card 1160 wide: 75 units of margin
void GuideLine(engine::SceneObject& page, const char* name, const char* sprite, Vec2 pictureSize, std::string words,
               float y, engine::Color color = kInk) {
    Picture(page, name, sprite, {0, 1}, {540, y}, pictureSize);
    engine::Text& text = Label(page, "words", std::move(words), 42, {0, 1},
                               {kGuideWordsLeft + kGuideWordsWidth * 0.5f, y}, {kGuideWordsWidth, 100}, color);
    text.SetAlignment(engine::Text::Align::Left);
    text.SetMinFontSize(30);
}

// The guide is a card over the middle of the title, under its logo (moved up while the guide is up)
// and above its Play, which stays free: the player may read on, skip, or simply start (the run then
// puts the guide away). Two pages, one way on from each.
engine::SceneObject& BuildGuide(engine::SceneObject& root, engine::SceneObject& title) {
    engine::SceneObject& o = Layer(root, "newPlayerPanel");
    auto* guide = o.AddComponent<NewPlayerPanel>();
    for (const char* p : {"Sprite/guide/a0", "Sprite/guide/a1", "Sprite/guide/a2"}) guide->mImgList1.push_back(Sprite(p));
    for (const char* p : {"Sprite/guide/b0", "Sprite/guide/b1", "Sprite/guide/b2"}) guide->mImgList2.push_back(Sprite(p));
    constexpr Vec2 kCard{1160, 480};
    engine::Image& card = engine::CreateImage(o, "card", Sprite("Sprite/ui/panel"), kCard);
    engine::PlaceAt(engine::RectOf(card), {0.5f, 0.5f}, {0, 45}, kCard);
    engine::SceneObject& c = card.sceneObject();

    // page one: the controls, beside the pictures of a call
    engine::SceneObject& controls = Layer(c, "page1");
    guide->bg = &Picture(controls, "bg", "Sprite/guide/a0", {0, 0.5f}, {240, 0}, {420, 420});
    GuideLine(controls, "call", "Sprite/ui/icon_call", {110, 110}, "CALL: a helper flies in under you and lifts you",
              -80);
    GuideLine(controls, "drop", "Sprite/ui/icon_uncall", {110, 110}, "DROP: dive down and charge the lightning", -190);
    GuideLine(controls, "cast", "Sprite/ui/icon_cast", {110, 110}, "Full? Cast it: rush ahead, free caged birds",
              -300);
    // page two: what kills and what does not
    engine::SceneObject& dangers = Layer(c, "page2");
    Picture(dangers, "danger", "Sprite/guide/danger", {0, 0.5f}, {240, 0}, {420, 420});
    GuideLine(dangers, "cloud", "Sprite/obstacles/thunder1", {150, 94}, "Storm clouds KILL: fly over or under them",
              -80, {200, 30, 70, 255});
    GuideLine(dangers, "balloon", "Sprite/obstacles/balloon1", {64, 96}, "Balloons are safe: they only bump you",
              -190);
    GuideLine(dangers, "sink", "Sprite/ui/icon_mark_down", {90, 90}, "No calls for 3 s and you sink: keep calling",
              -300);

    constexpr Vec2 kMainAt{-220, 75}, kMainSize{380, 110};
    constexpr Vec2 kSkipAt{-520, 75}, kSkipSize{200, 90};
    engine::Button& next = Button(c, "guideNext", "Next", "Sprite/ui/button_green", "Sprite/ui/icon_next", {1, 0},
                                  kMainAt, kMainSize);
    engine::Button& play = Button(c, "clickPlay", "Skip", "Sprite/ui/button", nullptr, {1, 0}, kSkipAt, kSkipSize);
    // The picture player's own next control: shown only when its first sequence has played through.
    engine::Button& nextList = Button(c, "NextBtn", "Next", "Sprite/ui/button", "Sprite/ui/icon_next", {1, 0},
                                      kMainAt, kMainSize);
    const engine::Ref<NewPlayerPanel> self(guide);
    play.onClick.AddPersistentListener([self] {
        if (self) self->ClickClose();
    });
    nextList.onClick.AddPersistentListener([self] {
        if (self) self->NextList();
    });
    guide->clickPlay = &play.sceneObject();
    guide->NextBtn = &nextList.sceneObject();

    auto* pages = o.AddComponent<GuidePages>();
    pages->m_pages = {&controls, &dangers};
    pages->m_nextPage = &next;
    pages->m_close = &play;
    pages->m_player = guide;
    pages->m_picture = guide->bg;
    pages->m_pictures = guide->mImgList1;
    pages->m_skipAt = kSkipAt;
    pages->m_skipSize = kSkipSize;
    pages->m_mainAt = kMainAt;
    pages->m_mainSize = kMainSize;
    if (engine::SceneObject* logo = title.Find("title")) {
        if (auto* image = logo->GetComponent<engine::Image>()) pages->m_titleLogo = &engine::RectOf(*image);
    }
    pages->m_logoAwayAt = {0, -150};
    pages->m_logoAwaySize = {560, 196};
    return o;
}

engine::SceneObject& BuildShop(engine::SceneObject& root) {
    engine::Image& shade = engine::CreatePanel(root, "shopPanel", kShade);
    engine::SceneObject& o = shade.sceneObject();
    auto* shop = o.AddComponent<ShopPanel>();
    constexpr Vec2 kCard{1340, 920};
    engine::SceneObject& card = Card(o, "Sprite/ui/panel", kCard);
    Label(card, "title", "Birds", 72, {0.5f, 1}, {0, -75}, {600, 100}, kInk);
    // the balance in the card's header, beside the title
    Picture(card, "shopGoldIcon", "Sprite/ui/coin_small", {1, 1}, {-300, -80}, {80, 80});
    engine::Text& balance = Label(card, "shopGoldText", "0", 64, {1, 1}, {-150, -80}, {200, 90}, kGold);
    balance.SetAlignment(engine::Text::Align::Left);
    o.AddComponent<ShopBalance>()->m_goldText = &balance;
    engine::Button& back = Button(card, "backButton", "", "Sprite/ui/button_round", "Sprite/ui/icon_back", {0, 1},
                                  {100, -80}, {120, 120});
    engine::RectTransform& content = engine::CreateUIObject(card, "content");
    content.SetAnchors({0, 0}, {1, 1});
    content.SetOffsetMin({30, 40});
    content.SetOffsetMax({-30, -150});
    auto* grid = content.sceneObject().AddComponent<GridLayout>();
    grid->cellSize = kShopCell;
    grid->spacing = {28, 28};
    grid->columns = kShopColumns;
    shop->m_backButton = &back;
    shop->m_contentRoot = &content.sceneObject();
    shop->m_shopItemTemplate = ShopItemTemplate();
    return o;
}

engine::SceneObject& BuildDouble(engine::SceneObject& root) {
    engine::Image& shade = engine::CreatePanel(root, "doublePanel", kShade);
    engine::SceneObject& o = shade.sceneObject();
    engine::SceneObject& card = Card(o, "Sprite/ui/panel", {1100, 640});
    Picture(card, "coins", "Sprite/fx/coin", {0.5f, 1}, {0, -115}, {150, 150});
    Label(card, "title", "Double your gold?", 64, {0.5f, 1}, {0, -245}, {900, 90}, kInk);
    engine::Text& summary = Label(card, "offerText", "", 48, {0.5f, 1}, {0, -335}, {960, 80}, kInk);
    engine::Button& twice = Button(card, "DoubleButton", "x2", "Sprite/ui/button_green", "Sprite/ui/icon_video",
                                   {0.5f, 0}, {-250, 140}, kWideButton);
    engine::Button& no = Button(card, "cancelButton", "Collect", "Sprite/ui/button", nullptr, {0.5f, 0},
                                {250, 140}, kWideButton);
    auto* amounts = o.AddComponent<OfferGold>();
    amounts->m_summary = &summary;
    amounts->m_doubleLabel = engine::ButtonLabel(twice);
    amounts->m_cancelLabel = engine::ButtonLabel(no);
    auto* offer = o.AddComponent<DoubleTimesPanel>();
    offer->m_DoubleButton = &twice;
    offer->m_cancelButton = &no;
    return o;
}

// The result panel: a headline on a ribbon that says which end the run had, the bird, the level,
// the score and the best score, the gold of the run, and continue saying what comes next.
engine::SceneObject& BuildOver(engine::SceneObject& root) {
    engine::Image& shade = engine::CreatePanel(root, "overPanel", kShade);
    engine::SceneObject& o = shade.sceneObject();
    engine::SceneObject& card = Card(o, "Sprite/ui/panel", {1100, 880});
    auto* over = o.AddComponent<OverPanel>();
    auto* summary = o.AddComponent<ResultSummary>();
    engine::Image& ribbon = engine::CreateImage(card, "ribbon", Sprite("Sprite/ui/ribbon"), {960, 140});
    engine::PlaceAt(engine::RectOf(ribbon), {0.5f, 1}, {0, -20}, {960, 140});
    ribbon.SetRaycastTarget(false);
    summary->m_ribbon = &ribbon;
    summary->m_headline = &Label(ribbon.sceneObject(), "headline", "", 64, {0.5f, 0.5f}, {0, 6}, {880, 100});
    engine::Image& bird = Picture(card, "birdImage", "Sprite/birds/mid1", {0.5f, 1}, {0, -260}, {190, 190});
    constexpr float kLabelsY = -420, kValuesY = -495;
    Label(card, "levelLabel", "Level", 46, {0.5f, 1}, {-330, kLabelsY}, {300, 70}, kInk);
    Label(card, "scoreLabel", "Score", 46, {0.5f, 1}, {0, kLabelsY}, {300, 70}, kInk);
    Label(card, "bestLabel", "Best", 46, {0.5f, 1}, {330, kLabelsY}, {300, 70}, kInk);
    over->m_levelText = &Label(card, "levelText", "1", 84, {0.5f, 1}, {-330, kValuesY}, {300, 100}, kInk);
    over->m_scoreText = &Label(card, "scoreText", "0", 84, {0.5f, 1}, {0, kValuesY}, {300, 100}, kInk);
    summary->m_bestText = &Label(card, "bestText", "0", 84, {0.5f, 1}, {330, kValuesY}, {300, 100}, kInk);
    engine::Text& newBest = Label(card, "newBest", "New best!", 40, {0.5f, 1}, {330, -565}, {300, 56}, kCoral);
    summary->m_newBest = &newBest.sceneObject();
    Picture(card, "goldIcon", "Sprite/ui/coin_small", {0.5f, 1}, {-140, -640}, {80, 80});
    engine::Text& gold = Label(card, "runGoldText", "0", 64, {0.5f, 1}, {90, -640}, {360, 90}, kInk);
    gold.SetAlignment(engine::Text::Align::Left);
    summary->m_goldText = &gold;
    engine::Button& next = Button(card, "continueButton", "Continue", "Sprite/ui/button_green",
                                  "Sprite/ui/icon_next", {0.5f, 0}, {0, 110}, {600, 140});
    summary->m_continueLabel = engine::ButtonLabel(next);
    over->m_birdImage = &bird;
    over->m_continueButton = &next;
    return o;
}

// The pause panel: the run stands still under a shade; resume, the sound switch, back to the title.
engine::SceneObject& BuildPause(engine::SceneObject& root) {
    engine::Image& shade = engine::CreatePanel(root, "pausePanel", kDarkShade);
    engine::SceneObject& o = shade.sceneObject();
    engine::SceneObject& card = Card(o, "Sprite/ui/panel", {900, 700});
    Label(card, "title", "Paused", 84, {0.5f, 1}, {0, -100}, {700, 120}, kInk);
    engine::Button& resume = Button(card, "resumeButton", "Resume", "Sprite/ui/button_green", "Sprite/ui/icon_play",
                                    {0.5f, 0.5f}, {0, 30}, {560, 150});
    engine::Toggle& sound = Switch(card, "pauseSoundToggle", "Sprite/ui/icon_sound", {0.5f, 0}, {-180, 150});
    NoClick(sound.sceneObject());
    engine::Button& home = Button(card, "homeButton", "Title", "Sprite/ui/button_red", "Sprite/ui/icon_home",
                                  {0.5f, 0}, {120, 150}, {360, 140});
    auto* pause = o.AddComponent<PausePanel>();
    pause->m_resumeButton = &resume;
    pause->m_soundToggle = &sound;
    pause->m_homeButton = &home;
    return o;
}

engine::SceneObject& BuildMsgBox(engine::SceneObject& root, MsgBox*& out) {
    engine::Image& shade = engine::CreatePanel(root, "msgBox", kShade);
    engine::SceneObject& o = shade.sceneObject();
    engine::SceneObject& card = Card(o, "Sprite/ui/msgbox", {1040, 540});
    auto* box = o.AddComponent<MsgBox>();
    engine::Text& text = Label(card, "msgText", "", 56, {0.5f, 1}, {0, -215}, {860, 190}, kInk);
    engine::Button& yes = Button(card, "yesButton", "Yes", "Sprite/ui/button_green", nullptr, {0.5f, 0},
                                 {-230, 110}, {380, 140});
    engine::Button& no = Button(card, "noButton", "No", "Sprite/ui/button_red", nullptr, {0.5f, 0}, {230, 110},
                                {380, 140});
    box->m_msgText = &text;
    box->m_yesButton = &yes;
    box->m_noButton = &no;
    out = box;
    return o;
}

engine::SceneObject& BuildToast(engine::SceneObject& root) {
    constexpr Vec2 kToast{960, 150};
    engine::Image& plate = engine::CreateImage(root, "showMsg", Sprite("Sprite/ui/toast"), kToast);
    engine::PlaceAt(engine::RectOf(plate), {0.5f, 0.5f}, {0, -180}, kToast);
    plate.SetRaycastTarget(false);  // the next press anywhere closes it, and still reaches what it is on
    auto* toast = plate.sceneObject().AddComponent<ShowMsg>();
    engine::Text& content = engine::CreateText(plate.sceneObject(), "content", "", 60, kToast);
    engine::StretchToParent(engine::RectOf(content), 16);
    toast->m_content = &content;
    return plate.sceneObject();
}

void BuildDebugPanel(engine::SceneObject& root) {
    constexpr Vec2 kPanel{460, 380};
    engine::Image& plate = engine::CreateImage(root, "debugPanel", Sprite("Sprite/ui/panel_dark"), kPanel);
    engine::PlaceAt(engine::RectOf(plate), {0, 0.5f}, {260, 60}, kPanel);
    engine::SceneObject& o = plate.sceneObject();
    auto* debug = o.AddComponent<DebugPanel>();
    engine::InputField& level = engine::CreateInputField(o, "levelInput", "level", {400, 90});
    engine::PlaceAt(engine::RectOf(level), {0.5f, 1}, {0, -70}, {400, 90});
    level.SetContentType(engine::InputField::ContentType::IntegerNumber);
    level.SetCharacterLimit(6);
    PressFeedback(level.sceneObject());
    engine::Button& go = Button(o, "SaveStart", "Play level", "Sprite/ui/button_green", nullptr, {0.5f, 1},
                                {0, -190}, {400, 100});
    engine::Button& clear = Button(o, "ClearData", "Clear data", "Sprite/ui/button_red", nullptr, {0.5f, 1},
                                   {0, -310}, {400, 100});
    const engine::Ref<DebugPanel> self(debug);
    go.onClick.AddPersistentListener([self] {
        if (self) self->SaveStart();
    });
    clear.onClick.AddPersistentListener([self] {
        if (self) self->ClearData();
    });
    debug->m_levelInput = &level;
}

// The button named `name` anywhere under `panel`: the back key finds its controls wherever the
// layout puts them.
engine::Button* ButtonIn(engine::SceneObject& panel, std::string_view name) {
    for (int i = 0; i < panel.childCount(); ++i) {
        engine::SceneObject& child = *panel.GetChild(i);
        if (child.name() == name) {
            if (auto* b = child.GetComponent<engine::Button>()) return b;
        }
        if (engine::Button* b = ButtonIn(child, name)) return b;
    }
    return nullptr;
}

}  // namespace

engine::Template ShopItemTemplate() {
    return {"ShopItem", [](engine::SceneObject& root) {
                engine::RectTransform& rect = root.UseTransform<engine::RectTransform>();
                rect.SetSizeDelta(kShopCell);
                auto* plate = root.AddComponent<engine::Image>();
                plate->SetSprite(Sprite("Sprite/ui/panel_dark"));
                auto* button = root.AddComponent<engine::Button>();
                button->SetTargetGraphic(plate);
                PressFeedback(root, &rect);

                // The icon and the lock carry buttons of their own, yet let presses through to the row
                // beneath: a press anywhere on the row is the row's, and the row is pressed as a whole.
                engine::Image& icon = engine::CreateImage(root, "ImageIcon", nullptr, {210, 210});
                engine::PlaceAt(engine::RectOf(icon), {0.5f, 0.5f}, {0, 25}, {210, 210});
                icon.SetPreserveAspect(true);
                icon.SetRaycastTarget(false);
                icon.sceneObject().AddComponent<engine::Button>()->SetTargetGraphic(&icon);
                PressFeedback(icon.sceneObject(), &rect);

                constexpr Vec2 kBadge{190, 70};
                const Vec2 badgeAt{0, 45};
                engine::Image& have = Picture(root, "typeHave", "Sprite/ui/badge_have", {0.5f, 0}, badgeAt, kBadge);
                engine::Image& video = Picture(root, "typeVideo", "Sprite/ui/badge_video", {0.5f, 0}, badgeAt, kBadge);
                engine::Image& gold = Picture(root, "typeGold", "Sprite/ui/badge_gold", {0.5f, 0}, badgeAt, kBadge);
                engine::Text& price = engine::CreateText(gold.sceneObject(), "goldText", "0", 44, kBadge, kLight);
                engine::StretchToParent(engine::RectOf(price), 6);
                engine::RectOf(price).SetOffsetMin({kBadge.y * 0.9f, 6});

                // The lock lies over the icon of a skin still to be had.
                engine::Image& lock = engine::CreateImage(root, "lock", Sprite("Sprite/ui/lock"), {120, 120});
                engine::PlaceAt(engine::RectOf(lock), {0.5f, 0.5f}, {0, 40}, {120, 120});
                lock.SetPreserveAspect(true);
                lock.SetRaycastTarget(false);
                lock.sceneObject().AddComponent<engine::Button>()->SetTargetGraphic(&lock);
                PressFeedback(lock.sceneObject(), &rect);

                // the skin's name along the top; the skin in use is marked over its badge
                engine::Text& name = engine::CreateText(root, "nameText", "", 36, {270, 50}, kLight);
                engine::PlaceAt(engine::RectOf(name), {0.5f, 1}, {0, -32}, {270, 50});
                name.SetOutline(kInk, 3.0f);
                engine::Image& inUse = engine::CreateImage(root, "inUse", Sprite("Sprite/ui/ribbon"), {230, 70});
                engine::PlaceAt(engine::RectOf(inUse), {0.5f, 0}, badgeAt, {230, 70});
                inUse.SetColor({6, 214, 160, 255});
                inUse.SetRaycastTarget(false);
                engine::Text& inUseText = engine::CreateText(inUse.sceneObject(), "inUseText", "IN USE", 38, {210, 60}, kLight);
                engine::StretchToParent(engine::RectOf(inUseText), 4);
                inUseText.SetOutline(kInk, 3.0f);
                inUse.sceneObject().SetActive(false);
                auto* looks = root.AddComponent<ShopRowLooks>();
                looks->m_nameText = &name;
                looks->m_inUse = &inUse.sceneObject();
                looks->m_priceText = &price;

                auto* item = root.AddComponent<ShopPanelItem>();
                item->m_iconImage = &icon;
                item->m_lockRoot = &lock.sceneObject();
                item->m_typeHave = &have.sceneObject();
                item->m_typeVideo = &video.sceneObject();
                item->m_typeGold = &gold.sceneObject();
                item->m_goldText = &price;
                have.sceneObject().SetActive(false);
                video.sceneObject().SetActive(false);
                gold.sceneObject().SetActive(false);
            }};
}

engine::Template DebugLogTemplate() {
    return {"DebugLog", [](engine::SceneObject& root) {
                root.UseTransform<engine::RectTransform>();
                root.AddComponent<engine::Canvas>()->SetSortingOrder(1000);
                engine::RectTransform& area = engine::CreateUIObject(root, "logArea");
                area.SetAnchors({0, 1}, {0, 1});
                area.SetPivot({0, 1});
                area.SetSizeDelta({1100, 0});
                area.SetAnchoredPosition({520, -170});  // right of the debug panel
                engine::Text& text = engine::CreateText(area.sceneObject(), "logText", "", 30, {1100, 0});
                engine::StretchToParent(engine::RectOf(text));
                text.SetAlignment(engine::Text::Align::Left, engine::Text::VerticalAlign::Top);
                text.SetBestFit(false);
                auto* tool = text.sceneObject().AddComponent<LogTool>();
                tool->txt = &text;
                root.AddComponent<LogPrint>();
            }};
}

UICanvas& SetupPanels(engine::Scene& scene, const PanelOptions& options) {
    engine::Canvas& canvas = engine::CreateCanvas(scene, "UICanvas");
    engine::SceneObject& root = canvas.sceneObject();
    auto* ui = root.AddComponent<UICanvas>();

    // bottom to top: what is shown later lies above
    engine::SceneObject& hud = BuildHud(root);
    engine::SceneObject& start = BuildStart(root);
    engine::SceneObject& guide = BuildGuide(root, start);
    engine::SceneObject& shop = BuildShop(root);
    engine::SceneObject& offer = BuildDouble(root);
    engine::SceneObject& over = BuildOver(root);
    engine::SceneObject& pause = BuildPause(root);
    MsgBox* box = nullptr;
    engine::SceneObject& msgBox = BuildMsgBox(root, box);
    engine::SceneObject& toast = BuildToast(root);
    if (options.debug) BuildDebugPanel(root);

    // Shown by the switcher as the game goes; the title and the HUD are its to show at start.
    for (engine::SceneObject* hidden : {&guide, &shop, &offer, &over, &pause, &msgBox, &toast}) hidden->SetActive(false);

    ui->m_hudPanel = &hud;
    ui->m_startPanel = &start;
    ui->m_newPlayerPanel = &guide;
    ui->m_shopPanel = &shop;
    ui->m_doublePanel = &offer;
    ui->m_overPanel = &over;
    ui->m_msgBox = &msgBox;
    ui->m_showMsg = &toast;
    ui->m_pausePanel = &pause;
    std::unique_ptr<ShopItemCsv> ownTable;
    const ShopItemCsv& table = ShopTableOf(scene, ownTable);
    for (const ShopItemCsv::Skin& skin : table.GetSkins()) {
        ui->m_mainBirdSprite.Set(skin.id, engine::Sprites::Load(fmt::format("Sprite/birds/mid{}", skin.id)));
    }

    // The back key: the box's no, resume on the pause panel, the shop's back, the guide's close, "no
    // thanks" at the double offer, the HUD's pause during a run, the title's quit.
    root.AddComponent<DeathCue>();
    root.AddComponent<SaveNotice>();
    auto* back = root.AddComponent<BackKey>();
    back->m_buttons = {box->m_noButton.Get(),        ButtonIn(pause, "resumeButton"), ButtonIn(shop, "backButton"),
                       ButtonIn(guide, "clickPlay"), ButtonIn(offer, "cancelButton"), ButtonIn(hud, "pauseButton"),
                       ButtonIn(start, "quitButton")};

    RegisterPanelDump();
    return *ui;
}

UICanvas& SetupPanels(engine::Scene& scene) {
    PanelOptions options;
    options.debug = engine::App::Get().config().debug;
    return SetupPanels(scene, options);
}

}  // namespace Pelto
