/*
 * Describes the end of a run around the result panel. OnEnable reads how the run ended, words the
 * texts to match and offers the score as the new best; Update then watches the gold and rewrites
 * that one text when it changes.
 */
#include "ui/ResultSummary.h"

#include "audio/AudioMgr.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/BestScore.h"
#include "game/DeathCue.h"
#include "game/GameMgr.h"
#include "game/PlayerData.h"

#include <fmt/format.h>

namespace Pelto {
namespace {

constexpr engine::Color kFinishRibbon{6, 214, 160, 255};
constexpr engine::Color kDeathRibbon{239, 71, 111, 255};

void Say(const engine::Ref<engine::Text>& text, std::string words) {
    if (engine::Text* t = text.Get()) t->SetText(std::move(words));
}

}  // namespace

void ResultSummary::OnEnable() {
    const PlayerData& record = PlayerData::Instance();
    // Set first, because the headline, the ribbon, the best mark and the gold wording depend on
    // it.
    _finished = GameMgr::Instance()->state() == GameMgr::EState::Pass;
    if (_finished) {
        Say(m_headline, fmt::format("Level {} complete!", record.curLevel));
    } else if (DeathCue::Cause() == DeathCue::ECause::Cloud) {
        Say(m_headline, "Ouch! A storm cloud got you");
    } else {
        Say(m_headline, "You fell out of the sky");
    }
    if (engine::Image* ribbon = m_ribbon.Get()) ribbon->SetColor(_finished ? kFinishRibbon : kDeathRibbon);
    // A finish has kept its score the moment it was reached.
    const bool beaten = BestScore::Offer(record.curScores) || (_finished && GameMgr::Instance()->finishBeatBest());
    // Read after the offer above, so a score that was just kept is the one shown.
    Say(m_bestText, fmt::format("{}", BestScore::Get()));
    if (engine::SceneObject* mark = m_newBest.Get()) mark->SetActive(beaten);
    if (beaten) AudioMgr::Answer("Best");
    Say(m_continueLabel, _finished ? "Next level" : "Try again");
    // Called directly, as Update skips an unchanged amount and would leave the last run's wording
    // when the same gold ends differently.
    _ShowGold(record.curGold);
}

void ResultSummary::Update() {
    const int gold = PlayerData::Instance().curGold;
    if (gold != _shownGold) _ShowGold(gold);
}

// With 3 gold a finish reads "+3" and a death "3 lost"; with none they read "+0" and "0".
void ResultSummary::_ShowGold(int gold) {
    _shownGold = gold;
    // A death keeps none of the run's gold: say so when there was some.
    Say(m_goldText, _finished ? fmt::format("+{}", gold) : (gold > 0 ? fmt::format("{} lost", gold) : "0"));
}

}  // namespace Pelto
