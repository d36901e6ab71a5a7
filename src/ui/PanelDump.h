#pragma once
// The panels' part of the state dump: "panels" (every panel, active in the hierarchy or not),
// "hud" (its texts as shown, null when hidden; the progress; the doubling mark), "toast" and
// "msgBox" (their texts while shown, else null), and "shop" (its rows once built, with the badge
// each shows). Registering again replaces the sections.
namespace Pelto {

void RegisterPanelDump();

}  // namespace Pelto
