/*
 * Keeps a single high score in the preference store.
 */
#include "game/BestScore.h"

#include "engine/platform/PreferenceStore.h"

namespace Pelto {

int BestScore::Get() {
    const int best = engine::PreferenceStore::Instance().GetInt(kKey, 0);
    return best > 0 ? best : 0;
}

bool BestScore::Offer(int score) {
    // Get is at least 0, so neither a tie nor a score of 0 is stored.
    if (score <= Get()) return false;
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    store.SetInt(kKey, score);
    store.Flush();
    return true;
}

}  // namespace Pelto
