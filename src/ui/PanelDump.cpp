/*
 * Turns the live UI into JSON sections for the automation state dump. RegisterPanelDump hands one
 * function per section to Automation; a section that describes a panel starts from the canvas,
 * follows its references to the component it needs and reads what the widgets hold. A missing
 * canvas, object or component gives null or false instead of a failure, so a dump can be taken in
 * a scene without this UI. The canvas, the game manager and the death cue are looked up in the
 * world, and the functions change nothing in the game.
 */
#include "ui/PanelDump.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Automation.h"
#include "engine/ui/Text.h"
#include "ui/StartPanel.h"
#include "game/GameMgr.h"
#include "game/ShopItemCsv.h"
#include "ui/GuidePages.h"
#include "game/DeathCue.h"
#include "ui/HUDPanel.h"
#include "ui/HudSkin.h"
#include "ui/ResultSummary.h"
#include "ui/MsgBox.h"
#include "ui/OfferGold.h"
#include "ui/ShopPanel.h"
#include "ui/ShopLooks.h"
#include "ui/ShopPanelItem.h"
#include "ui/ShowMsg.h"
#include "ui/StartPanel.h"
#include "ui/SwitchIcon.h"
#include "ui/UICanvas.h"

#include <nlohmann/json.hpp>

namespace Pelto {
namespace {

using nlohmann::json;

// The switcher of the loaded scene, without creating one.
UICanvas* LiveCanvas() { return engine::World::Get().FindObjectOfType<UICanvas>(); }

// Looks at the whole chain of parents: a text that is switched on inside a hidden panel counts as
// hidden. Null counts as hidden too, so callers may pass an unset reference and may use the object
// once this returned true.
bool Shown(const engine::SceneObject* o) { return o && o->activeInHierarchy(); }

// Null means unset or hidden, while an empty string means a text that is on the screen with
// nothing in it.
json TextOf(const engine::Ref<engine::Text>& text) {
    const engine::Text* t = text.Get();
    if (!t || !Shown(&t->sceneObject())) return nullptr;
    return t->text();
}

json Panels() {
    const UICanvas* ui = LiveCanvas();
    // Takes a pointer to a member, so that one lambda serves all the panel fields. Without a
    // canvas each panel reads false and the keys stay in place.
    auto shown = [ui](engine::Ref<engine::SceneObject> UICanvas::*field) { return ui && Shown((ui->*field).Get()); };
    return {{"hudPanel", shown(&UICanvas::m_hudPanel)},       {"newPlayerPanel", shown(&UICanvas::m_newPlayerPanel)},
            {"shopPanel", shown(&UICanvas::m_shopPanel)},     {"startPanel", shown(&UICanvas::m_startPanel)},
            {"overPanel", shown(&UICanvas::m_overPanel)},     {"msgBox", shown(&UICanvas::m_msgBox)},
            {"doublePanel", shown(&UICanvas::m_doublePanel)}, {"showMsg", shown(&UICanvas::m_showMsg)},
            {"pausePanel", shown(&UICanvas::m_pausePanel)}};
}

// The stack count as the HUD shows it.
json stackText(const HUDPanel* hud) {
    // The skin component is looked for on the HUD's own object; a HUD without one gives null here
    // and the rest of the section is still filled.
    const auto* skin = hud->sceneObject().GetComponent<HudSkin>();
    return skin ? TextOf(skin->m_stackText) : json(nullptr);
}

// Birds of the tower below the view (the count then stands out).
json stackBelow(const HUDPanel* hud) {
    const auto* skin = hud->sceneObject().GetComponent<HudSkin>();
    return skin ? json(skin->belowView()) : json(nullptr);
}

json Hud() {
    const UICanvas* ui = LiveCanvas();
    // The panel's visibility is not tested here. While the HUD is hidden the section still exists:
    // its texts are null and "x2" is false, but "progress" keeps its number.
    const HUDPanel* hud = ui && ui->m_hudPanel ? ui->m_hudPanel->GetComponent<HUDPanel>() : nullptr;
    if (!hud) return nullptr;
    const engine::Text* mark = hud->m_Xtxt.Get();
    return {{"score", TextOf(hud->m_scoreText)},
            {"gold", TextOf(hud->m_goldText)},
            {"prevLevel", TextOf(hud->m_prevLevelText)},
            {"nextLevel", TextOf(hud->m_nextLevelText)},
            {"progress", hud->progress()},
            {"addGold", TextOf(hud->m_AddGoldText)},
            {"x2", mark && Shown(&mark->sceneObject())},
            {"stack", stackText(hud)},
            {"stackBelow", stackBelow(hud)}};
}

json Toast() {
    const UICanvas* ui = LiveCanvas();
    const engine::SceneObject* toast = ui ? ui->m_showMsg.Get() : nullptr;
    // Covers the missing canvas as well, since the pointer is null then.
    if (!Shown(toast)) return nullptr;
    const auto* component = toast->GetComponent<ShowMsg>();
    return component ? TextOf(component->m_content) : json(nullptr);
}

json Box() {
    const UICanvas* ui = LiveCanvas();
    const engine::SceneObject* box = ui ? ui->m_msgBox.Get() : nullptr;
    if (!Shown(box)) return nullptr;
    const auto* component = box->GetComponent<MsgBox>();
    // Reads the message through the box component, so it is given even if the text widget itself
    // is hidden within a shown box.
    return component ? json(component->text()) : json(nullptr);
}

// The guide's words as shown (its page and every text on it), null while it is hidden.
json Guide() {
    const UICanvas* ui = LiveCanvas();
    const engine::SceneObject* guide = ui ? ui->m_newPlayerPanel.Get() : nullptr;
    if (!Shown(guide)) return nullptr;
    std::vector<engine::Text*> texts;
    guide->GetComponentsInChildren(texts, false);
    json words = json::array();
    for (const engine::Text* t : texts) {
        // Hidden and empty texts are left out, so the list holds just words that are switched on
        // and not their positions in the panel.
        if (Shown(&t->sceneObject()) && !t->text().empty()) words.push_back(t->text());
    }
    const auto* pages = guide->GetComponent<GuidePages>();
    // The page is counted from 1: page() 0 is dumped as 1. A guide without GuidePages is reported
    // as page 1.
    return {{"page", pages ? pages->page() + 1 : 1}, {"words", std::move(words)}};
}

// The result panel's summary while it is shown.
json Result() {
    const UICanvas* ui = LiveCanvas();
    const engine::SceneObject* over = ui ? ui->m_overPanel.Get() : nullptr;
    // Shown is false for null, so `over` is followed only when it exists.
    const auto* summary = Shown(over) ? over->GetComponent<ResultSummary>() : nullptr;
    if (!summary) return nullptr;
    const engine::SceneObject* mark = summary->m_newBest.Get();
    // "newBest" tells whether the mark is visible and compares no scores; "finished" is the end
    // that ResultSummary noted when it was last enabled.
    return {{"headline", TextOf(summary->m_headline)}, {"gold", TextOf(summary->m_goldText)},
            {"best", TextOf(summary->m_bestText)},     {"newBest", Shown(mark)},
            {"continue", TextOf(summary->m_continueLabel)}, {"finished", summary->finished()}};
}

// The double offer's amounts as shown.
json Offer() {
    const UICanvas* ui = LiveCanvas();
    const engine::SceneObject* panel = ui ? ui->m_doublePanel.Get() : nullptr;
    const auto* offer = Shown(panel) ? panel->GetComponent<OfferGold>() : nullptr;
    if (!offer) return nullptr;
    // Each label goes through TextOf, so one that is hidden inside the shown offer becomes null by
    // itself.
    return {{"summary", TextOf(offer->m_summary)},
            {"double", TextOf(offer->m_doubleLabel)},
            {"cancel", TextOf(offer->m_cancelLabel)}};
}

// The title's answer to a purchase, while it is shown.
json Title() {
    const UICanvas* ui = LiveCanvas();
    const engine::SceneObject* title = ui ? ui->m_startPanel.Get() : nullptr;
    // The whole section hangs on this component: a shown title without a ShopAnswer is dumped as
    // null, its level and switches included.
    const auto* answer = Shown(title) ? title->GetComponent<ShopAnswer>() : nullptr;
    if (!answer) return nullptr;
    const auto* panel = title->GetComponent<StartPanel>();
    json out = {{"answer", TextOf(answer->m_text)}, {"level", panel ? TextOf(panel->m_levelText) : json(nullptr)}};
    // what the title says when this copy saves nothing (null while it saves)
    const engine::Text* notSaving = panel ? panel->m_notSavingTxt.Get() : nullptr;
    // Tests the text's own switch, not its parents; the title itself is already known to be shown.
    out["notSaving"] = notSaving && notSaving->sceneObject().activeSelf() ? json(notSaving->text()) : json(nullptr);
    // the icon each switch shows
    for (const char* name : {"soundToggle", "shakeToggle"}) {
        // The object's name is also the key in the dump, so renaming a switch in the scene turns
        // its entry into null.
        const engine::SceneObject* o = title->Find(name);
        const auto* icon = o ? o->GetComponent<SwitchIcon>() : nullptr;
        out[name] = icon ? json(icon->shown()) : json(nullptr);
    }
    return out;
}

// The death's cause and the cloud that shows it.
json Death() {
    const DeathCue* cue = engine::World::Get().FindObjectOfType<DeathCue>();
    // Null as long as no cause is set, so a section that is present means that a death has been
    // noted.
    if (!cue || cue->cause() == DeathCue::ECause::None) return nullptr;
    json out = {{"cause", ToString(cue->cause())}, {"cue", cue->running()}};
    // The "cloud" key is left out, not null, when the cue has no cloud.
    if (const engine::SceneObject* cloud = cue->cloud()) {
        const engine::Vec3 p = cloud->transform().position();
        out["cloud"] = {{"x", p.x}, {"y", p.y}, {"tag", cloud->tag()}};
    }
    return out;
}

// Unlike the other panel sections this one does not ask whether the shop is shown: once built, the
// rows are reported while it is closed too.
json Shop() {
    const UICanvas* ui = LiveCanvas();
    const engine::SceneObject* panel = ui ? ui->m_shopPanel.Get() : nullptr;
    const ShopPanel* shop = panel ? panel->GetComponent<ShopPanel>() : nullptr;
    const engine::SceneObject* content = shop ? shop->m_contentRoot.Get() : nullptr;
    // Null means not built yet, an empty list means started without rows. Rows that exist are
    // dumped even when the panel does not count as started.
    if (!content || (!shop->isStarted() && content->childCount() == 0)) return nullptr;
    // Without a manager or its table the rows are still listed, with their ID, badge and looks but
    // no table values.
    const GameMgr* mgr = engine::World::Get().FindObjectOfType<GameMgr>();
    const ShopItemCsv* table = mgr ? mgr->shopItemCsv.get() : nullptr;
    json rows = json::array();
    // The rows stand in table order, one per skin the table offers.
    for (int i = 0; i < content->childCount(); ++i) {
        const engine::SceneObject* row = content->GetChild(i);
        const auto* item = row->GetComponent<ShopPanelItem>();
        // The object's name is the ID because ShopPanel::InitItems names each copy after its table
        // row.
        json entry = {{"ID", row->name()}, {"badge", item ? item->badge() : "none"}};
        if (const auto* looks = row->GetComponent<ShopRowLooks>()) {
            entry["inUse"] = looks->inUse();
            entry["affordable"] = looks->affordable();
        }
        // Two steps, as skins and table rows are numbered apart. If the table's second row is not
        // offered, child 1 is skin 1, whose `row` is 2. The bound on `i` keeps a child beyond the
        // last skin from reading past the list.
        if (table && i < static_cast<int>(table->GetSkins().size())) {
            const ShopItemCsv::Row& r = table->GetRowList()[table->GetSkins()[static_cast<size_t>(i)].row];
            entry["Name"] = r.Name;
            // This is the text from the table, not what the row offers now: a bought skin keeps
            // "Gold" here although InitItems set its row up as free.
            entry["Type"] = r.Type;
            entry["Price"] = r.Price;
        }
        rows.push_back(std::move(entry));
    }
    return rows;
}

}  // namespace

// Passes the functions themselves, not their results, so the values are read when a section is
// asked for. The names are the keys that readers of the dump look up.
void RegisterPanelDump() {
    engine::Automation& a = engine::Automation::Get();
    a.SetSection("panels", Panels);
    a.SetSection("hud", Hud);
    a.SetSection("toast", Toast);
    a.SetSection("msgBox", Box);
    a.SetSection("shop", Shop);
    a.SetSection("guide", Guide);
    a.SetSection("result", Result);
    a.SetSection("death", Death);
    a.SetSection("offer", Offer);
    a.SetSection("title", Title);
}

}  // namespace Pelto
