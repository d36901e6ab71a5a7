/*
 * Keeps one stored integer that Keep can only raise; Offer adds the flush.
 */
#include "game/BestScore.h"

#include "engine/platform/PreferenceStore.h"

namespace Pelto {

int BestScore::Get() {
    const int best = engine::PreferenceStore::Instance().GetInt(kKey, 0);
    // A negative stored value reads as 0, so Keep turns down a score of 0 or less.
    return best > 0 ? best : 0;
}

bool BestScore::Keep(int score) {
    if (score <= Get()) return false;
    engine::PreferenceStore::Instance().SetInt(kKey, score);
    return true;
}

bool BestScore::Offer(int score) {
    if (!Keep(score)) return false;
    engine::PreferenceStore::Instance().Flush();
    return true;
}

}  // namespace Pelto
