/*
 * Moves the player's progress between memory and the preference store. Load fills the fields and
 * always leaves a date set; Save writes them all back with one flush, and OnQuit stamps the
 * current time before saving.
 */
#include "foundation/PlayerData.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "foundation/CoreExtensions.h"

namespace Mornel {

namespace {
constexpr const char* kIsNewer = "$isNewer";
constexpr const char* kGems = "$gems";
constexpr const char* kLifes = "$lifes";
constexpr const char* kRestLifeTimeSecs = "$restLifeTimeSecs";
constexpr const char* kExitAppDateTime = "$exitAppDateTime";
}  // namespace

float PlayerData::restLifeTimeSecs() const { return CoreExtensions::ToFloat(_restLifeTime); }

void PlayerData::SetRestLifeTimeSecs(float seconds) {
    // Going through whole units drops the fraction: 90.7 is kept as 1 minute 30 seconds and reads
    // back as 90.
    const STime t = CoreExtensions::ToTime(seconds);
    _restLifeTime.hour = t.hour;
    _restLifeTime.min = t.min;
    _restLifeTime.sec = t.sec;
}

void PlayerData::Load() {
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    // A store without this key reads as a new player.
    isNewer = CoreExtensions::ToBool(store.GetInt(kIsNewer, 1));
    gems = store.GetInt(kGems, 0);
    lifes = store.GetInt(kLifes, 0);
    SetRestLifeTimeSecs(store.GetFloat(kRestLifeTimeSecs, 0.0f));

    // On a first start the current time is stored, so the read below finds a valid date and no
    // warning is logged.
    if (!store.HasKey(kExitAppDateTime)) store.SetString(kExitAppDateTime, DateTime::Now().ToText());
    const std::string text = store.GetString(kExitAppDateTime);
    exitAppDataTime = DateTime::Parse(text);
    if (!exitAppDataTime) {
        // Another device's format or a damaged store: the start-up goes on with the current time.
        engine::Log::Warning("{} \"{}\" is not a date and time of the form YYYY-MM-DD hh:mm:ss; using now",
                             kExitAppDateTime, text);
        exitAppDataTime = DateTime::Now();
    }
}

void PlayerData::Save() {
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    store.SetInt(kGems, gems);
    store.SetInt(kLifes, lifes);
    store.SetInt(kIsNewer, CoreExtensions::ToInt(isNewer));
    // Without a date in memory the stored one is left as it is.
    if (exitAppDataTime) store.SetString(kExitAppDateTime, exitAppDataTime->ToText());
    store.SetFloat(kRestLifeTimeSecs, restLifeTimeSecs());
    store.Flush();
}

void PlayerData::OnQuit() {
    exitAppDataTime = DateTime::Now();
    Save();
}

}  // namespace Mornel
