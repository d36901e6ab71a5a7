/*
 * Works out the finish gold when the offer is enabled and writes the plain and doubled amounts
 * into its labels.
 */
#include "ui/OfferGold.h"

#include "birds/CalledBird.h"
#include "engine/ui/Text.h"
#include "game/GameMgr.h"
#include "ui/HUDPanel.h"

#include <fmt/format.h>

namespace Pelto {

void OfferGold::OnEnable() {
    int birds = 0;
    // Empty references in the list are not counted as birds.
    for (const auto& b : GameMgr::Instance()->calledBirds) birds += b ? 1 : 0;
    // Using the HUD's own rule keeps the offer equal to the payout: 5 birds give 2 now, or 4
    // doubled, with the doubling after the rounding as in the HUD.
    _plain = HUDPanel::PassPayout(birds);
    if (engine::Text* t = m_summary.Get()) {
        t->SetText(birds == 0 ? std::string("No birds stacked at the finish: no gold to double")
                              : fmt::format("{} gold now, or {} with a video", _plain, 2 * _plain));
    }
    if (engine::Text* t = m_doubleLabel.Get()) t->SetText(fmt::format("{} gold", 2 * _plain));
    if (engine::Text* t = m_cancelLabel.Get()) t->SetText(fmt::format("Take {}", _plain));
}

}  // namespace Pelto
