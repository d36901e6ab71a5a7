#pragma once
// The panels of the game scene as code: the UI canvas with the panel switcher and every panel under
// it, laid out for a phone held sideways (4:3 to 21:9; everything anchored to the edges it belongs
// to), and the row template of the shop. Objects are named after the fields they fill ("startClick",
// "hudPanel"…), which is also what scripts tap.
//
// Sibling order on the canvas, bottom to top: HUD, title, guide (over the title), shop, double-gold
// offer, result, message box (brought to the front whenever shown), toast, and with --debug the
// debug panel.
#include "engine/core/Template.h"

namespace engine {
class Scene;
}

namespace Pelto {

class UICanvas;

struct PanelOptions {
    // The debug panel (level input, "SaveStart", "ClearData") over the play area.
    bool debug = false;
};

// Builds the canvas "UICanvas" with its UICanvas component and every panel wired into it, and keeps
// the dump keys panels, hud, toast, msgBox and shop up to date. The HUD's floating gold text is the
// level's GoldEffectTextTemplate().
UICanvas& SetupPanels(engine::Scene& scene, const PanelOptions& options);
// The same with the options of this run's command line (--debug).
UICanvas& SetupPanels(engine::Scene& scene);

// One shop row: its button, "ImageIcon", "lock", and the three badges.
engine::Template ShopItemTemplate();

// The on-screen log: a canvas of its own above everything, whose text collects every line of the
// engine log (LogTool, LogPrint). The loading scene spawns it once per run with --debug.
engine::Template DebugLogTemplate();

}  // namespace Pelto
