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
#include "game/ShopItemCsv.h"
#include "scenes/LevelTemplates.h"
#include "ui/BackKey.h"
#include "ui/ButtonController.h"
#include "ui/DebugPanel.h"
#include "ui/DoubleTimesPanel.h"
#include "ui/GridLayout.h"
#include "ui/HUDPanel.h"
#include "ui/LogPrint.h"
#include "ui/LogTool.h"
#include "ui/MsgBox.h"
#include "ui/NewPlayerPanel.h"
#include "ui/OverPanel.h"
#include "ui/PanelDump.h"
#include "ui/ShopPanel.h"
#include "ui/ShopPanelItem.h"
#include "ui/ShowMsg.h"
#include "ui/StartPanel.h"
#include "ui/UICanvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace Pelto {
namespace {

using engine::Vec2;

// ---- look
constexpr engine::Color kClear{0, 0, 0, 0};
constexpr engine::Color kShade{10, 20, 40, 170};
constexpr engine::Color kInk{40, 44, 60, 255};
constexpr engine::Color kLight{255, 255, 255, 255};
constexpr engine::Color kGold{255, 206, 60, 255};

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
    return label;
}

// A button on a sprite plate, with a text label and/or an icon over it.
engine::Button& Button(engine::SceneObject& parent, const char* name, std::string label, const char* plate,
                       const char* icon, Vec2 anchor, Vec2 at, Vec2 size) {
    engine::Button& button = engine::CreateButton(parent, name, std::move(label), size, Sprite(plate));
    engine::SceneObject& o = button.sceneObject();
    engine::PlaceAt(engine::RectOf(button), anchor, at, size);
    o.GetComponent<engine::Image>()->SetColor(kLight);
    if (engine::Text* text = engine::ButtonLabel(button)) text->SetColor(kLight);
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

// A round switch with its icon: the "on" mark shows while it is on, the "off" mark beneath it.
engine::Toggle& Switch(engine::SceneObject& parent, const char* name, const char* icon, Vec2 anchor, Vec2 at) {
    engine::Image& plate = engine::CreateImage(parent, name, Sprite("Sprite/ui/button_round"), kTopButton);
    engine::SceneObject& o = plate.sceneObject();
    engine::PlaceAt(engine::RectOf(plate), anchor, at, kTopButton);
    Picture(o, "icon", icon, {0.5f, 0.5f}, {0, 0}, kTopButton * 0.6f);
    const Vec2 mark = kTopButton * 0.36f;
    Picture(o, "Background", "Sprite/ui/toggle_off", {1, 0}, {-mark.x * 0.35f, mark.y * 0.35f}, mark);
    engine::Image& on = Picture(o, "Checkmark", "Sprite/ui/toggle_on", {1, 0}, {-mark.x * 0.35f, mark.y * 0.35f}, mark);
    auto* toggle = o.AddComponent<engine::Toggle>();
    toggle->SetTargetGraphic(&plate);
    toggle->SetGraphic(&on);
    toggle->SetIsOnWithoutNotify(true);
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

// The skin numbers of the shop table: 1 up to its largest ID.
int SkinCount() {
    ShopItemCsv table;
    if (auto text = engine::AssetLoader::Instance().LoadText(ShopItemCsv::kAssetPath)) table.Load(*text);
    int count = 0;
    for (const auto& row : table.GetRowList()) {
        if (auto id = ShopPanel::ReadId(row.ID)) count = std::max(count, *id);
    }
    return std::max(count, 1);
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

    // the run's score at the top left, its gold at the top right
    panel->m_scoreText = &Label(hud, "scoreText", "0", 72, {0, 1}, {150, -75}, {220, 100});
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
    engine::Button& call = Button(skill, "callButton", "", "Sprite/ui/button_round", "Sprite/ui/icon_call", {0, 0},
                                  {kThumbInset, kThumbInset}, kPlayButton);
    engine::Button& uncall = Button(skill, "uncallButton", "", "Sprite/ui/button_round", "Sprite/ui/icon_uncall",
                                    {1, 0}, {-kThumbInset, kThumbInset}, kPlayButton);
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
    engine::Toggle& sound = Switch(o, "soundToggle", "Sprite/ui/icon_sound", {1, 1}, {-110, -110});
    engine::Toggle& shake = Switch(o, "shakeToggle", "Sprite/ui/icon_vibrate", {1, 1}, {-280, -110});
    Picture(o, "totalGoldIcon", "Sprite/ui/coin_small", {0, 1}, {260, -110}, {80, 80});
    engine::Text& total = Label(o, "totalGoldTxt", "0", 64, {0, 1}, {430, -110}, {240, 100}, kGold);
    total.SetAlignment(engine::Text::Align::Left);
    panel->m_startClick = &start;
    panel->m_shopButton = &shop;
    panel->m_quitButton = &quit;
    // A page cannot close its tab: where quitting is not possible the title offers no quit.
    if (!engine::App::CanQuit()) quit.sceneObject().SetActive(false);
    panel->m_soundToggle = &sound;
    panel->m_shakeToggle = &shake;
    panel->m_totalGoldTxt = &total;
    return o;
}

// The guide is a card above the title that leaves every control of the title and of the HUD free:
// the player may close it, or simply start (it then stays up, teaching, until closed).
engine::SceneObject& BuildGuide(engine::SceneObject& root) {
    engine::SceneObject& o = Layer(root, "newPlayerPanel");
    auto* guide = o.AddComponent<NewPlayerPanel>();
    for (const char* p : {"Sprite/guide/a0", "Sprite/guide/a1", "Sprite/guide/a2"}) guide->mImgList1.push_back(Sprite(p));
    for (const char* p : {"Sprite/guide/b0", "Sprite/guide/b1", "Sprite/guide/b2"}) guide->mImgList2.push_back(Sprite(p));
    constexpr Vec2 kCard{900, 500};
    engine::Image& card = engine::CreateImage(o, "card", Sprite("Sprite/ui/panel"), kCard);
    engine::PlaceAt(engine::RectOf(card), {0.5f, 0.5f}, {0, 90}, kCard);
    engine::SceneObject& c = card.sceneObject();
    guide->bg = &Picture(c, "bg", "Sprite/guide/a0", {0, 0.5f}, {250, 0}, {440, 440});
    engine::Button& play = Button(c, "clickPlay", "Play", "Sprite/ui/button_green", "Sprite/ui/icon_play",
                                  {1, 0.5f}, {-220, 75}, {360, 120});
    engine::Button& next = Button(c, "NextBtn", "Next", "Sprite/ui/button", "Sprite/ui/icon_next", {1, 0.5f},
                                  {-220, -75}, {360, 120});
    const engine::Ref<NewPlayerPanel> self(guide);
    play.onClick.AddPersistentListener([self] {
        if (self) self->ClickClose();
    });
    next.onClick.AddPersistentListener([self] {
        if (self) self->NextList();
    });
    guide->clickPlay = &play.sceneObject();
    guide->NextBtn = &next.sceneObject();
    return o;
}

engine::SceneObject& BuildShop(engine::SceneObject& root) {
    engine::Image& shade = engine::CreatePanel(root, "shopPanel", kShade);
    engine::SceneObject& o = shade.sceneObject();
    auto* shop = o.AddComponent<ShopPanel>();
    constexpr Vec2 kCard{1340, 920};
    engine::SceneObject& card = Card(o, "Sprite/ui/panel", kCard);
    Label(card, "title", "Birds", 72, {0.5f, 1}, {0, -75}, {600, 100}, kInk);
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
    engine::SceneObject& card = Card(o, "Sprite/ui/panel", {1100, 560});
    Picture(card, "coins", "Sprite/fx/coin", {0.5f, 1}, {0, -130}, {160, 160});
    Label(card, "title", "Double your gold?", 64, {0.5f, 1}, {0, -270}, {900, 100}, kInk);
    engine::Button& twice = Button(card, "DoubleButton", "x2", "Sprite/ui/button_green", "Sprite/ui/icon_video",
                                   {0.5f, 0}, {-250, 140}, kWideButton);
    engine::Button& no = Button(card, "cancelButton", "Collect", "Sprite/ui/button", nullptr, {0.5f, 0},
                                {250, 140}, kWideButton);
    auto* offer = o.AddComponent<DoubleTimesPanel>();
    offer->m_DoubleButton = &twice;
    offer->m_cancelButton = &no;
    return o;
}

engine::SceneObject& BuildOver(engine::SceneObject& root) {
    engine::Image& shade = engine::CreatePanel(root, "overPanel", kShade);
    engine::SceneObject& o = shade.sceneObject();
    engine::SceneObject& card = Card(o, "Sprite/ui/panel", {1000, 820});
    auto* over = o.AddComponent<OverPanel>();
    engine::Image& bird = Picture(card, "birdImage", "Sprite/birds/mid1", {0.5f, 1}, {0, -190}, {260, 260});
    Label(card, "levelLabel", "Level", 52, {0.5f, 0.5f}, {-170, -20}, {300, 80}, kInk);
    Label(card, "scoreLabel", "Score", 52, {0.5f, 0.5f}, {170, -20}, {300, 80}, kInk);
    over->m_levelText = &Label(card, "levelText", "1", 88, {0.5f, 0.5f}, {-170, -110}, {300, 110}, kInk);
    over->m_scoreText = &Label(card, "scoreText", "0", 88, {0.5f, 0.5f}, {170, -110}, {300, 110}, kInk);
    engine::Button& next = Button(card, "continueButton", "Continue", "Sprite/ui/button_green",
                                  "Sprite/ui/icon_next", {0.5f, 0}, {0, 150}, {600, 140});
    over->m_birdImage = &bird;
    over->m_continueButton = &next;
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

engine::Button* ButtonIn(engine::SceneObject& panel, const char* path) {
    engine::SceneObject* o = panel.Find(path);
    return o ? o->GetComponent<engine::Button>() : nullptr;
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
    engine::SceneObject& guide = BuildGuide(root);
    engine::SceneObject& shop = BuildShop(root);
    engine::SceneObject& offer = BuildDouble(root);
    engine::SceneObject& over = BuildOver(root);
    MsgBox* box = nullptr;
    engine::SceneObject& msgBox = BuildMsgBox(root, box);
    engine::SceneObject& toast = BuildToast(root);
    if (options.debug) BuildDebugPanel(root);

    // Shown by the switcher as the game goes; the title and the HUD are its to show at start.
    for (engine::SceneObject* hidden : {&guide, &shop, &offer, &over, &msgBox, &toast}) hidden->SetActive(false);

    ui->m_hudPanel = &hud;
    ui->m_startPanel = &start;
    ui->m_newPlayerPanel = &guide;
    ui->m_shopPanel = &shop;
    ui->m_doublePanel = &offer;
    ui->m_overPanel = &over;
    ui->m_msgBox = &msgBox;
    ui->m_showMsg = &toast;
    const int skins = SkinCount();
    for (int n = 1; n <= skins; ++n) ui->m_mainBirdSprite.push_back(engine::Sprites::Load(fmt::format("Sprite/birds/mid{}", n)));

    // The back key: the box's no, the shop's back, the guide's close, the title's quit.
    auto* back = root.AddComponent<BackKey>();
    back->m_buttons = {box->m_noButton.Get(), ButtonIn(shop, "card/backButton"), ButtonIn(guide, "clickPlay"),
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
