#pragma once
// The framework's base player record: the first-run flag, the lives-and-gems values and the time
// the application was last quit, kept in the preference store under "$isNewer", "$gems", "$lifes",
// "$restLifeTimeSecs" and "$exitAppDateTime". Owned by the game's progress record (Pelto::PlayerData),
// which alone calls it. Main thread only.
#include "foundation/DateTime.h"
#include "foundation/STime.h"

#include <optional>

namespace Mornel {

class PlayerData {
public:
    // lives and gems of the framework economy; loaded and saved, not otherwise used
    int lifes = 0;
    int gems = 0;
    // first-run flag
    bool isNewer = true;
    // When the application was last quit through OnQuit; unset until Load.
    std::optional<DateTime> exitAppDataTime;

    // The remaining life refill time in whole seconds.
    float restLifeTimeSecs() const;
    // Copies ToTime(seconds) into the record's own STime, which stays in place.
    void SetRestLifeTimeSecs(float seconds);
    const STime& restLifeTime() const { return _restLifeTime; }

    // Reads every value from the store; absent keys give the defaults. A missing "$exitAppDateTime"
    // is written as now; one that cannot be read gives now and one log line.
    void Load();
    // Writes every value and flushes the store. An unset exit time leaves its stored text alone.
    void Save();
    // Exit time := now, then Save.
    void OnQuit();

private:
    STime _restLifeTime;
};

}  // namespace Mornel
