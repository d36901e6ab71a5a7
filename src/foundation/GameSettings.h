#pragma once
// Framework constants and the one shared AppSettings object. The game reads only `app`; the other
// constants belong to the framework's lives-and-gems economy, which this game does not run.
#include "foundation/AppSettings.h"
#include "foundation/STime.h"

namespace Mornel {

class GameSettings {
public:
    GameSettings() = delete;

    // The player's switches, shared by every part of the game; loaded by the game manager's start-up.
    static inline AppSettings app{};

    static constexpr int initGems = 20;
    static constexpr int initLifes = 10;
    static constexpr int maxLifes = 5;
    static constexpr STime refillLifeTime{0, 15, 0};
    static constexpr int refillLifeCostGems = 12;
    static constexpr bool isSpendLifeEveryGame = false;
    static constexpr int costGemsOnContinue = 12;
    static constexpr int extraMovesOnContinue = 5;
    static constexpr int extraSecsOnContinue = 30;
    static constexpr int rewardedGems = 5;
};

}  // namespace Mornel
