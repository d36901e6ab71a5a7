/*
 * Holds the two switches in memory and writes each change through to the preference store, where
 * they are kept as integers.
 */
#include "foundation/AppSettings.h"

#include "engine/platform/PreferenceStore.h"
#include "foundation/CoreExtensions.h"

namespace Mornel {

namespace {
constexpr const char* kEnableVibrate = "$enableVibrate";
constexpr const char* kEnableSound = "$enableSound";
}  // namespace

void AppSettings::Load() {
    const engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    // Any stored number except 0 counts as on.
    _enableVibrate = CoreExtensions::ToBool(store.GetInt(kEnableVibrate, 1));
    _enableSound = CoreExtensions::ToBool(store.GetInt(kEnableSound, 1));
}

void AppSettings::SetEnableVibrate(bool enable) {
    _enableVibrate = enable;
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    store.SetInt(kEnableVibrate, CoreExtensions::ToInt(enable));
    // Flushed here rather than at quit, so the choice is not lost if the app ends abruptly.
    store.Flush();
}

void AppSettings::SetEnableSound(bool enable) {
    _enableSound = enable;
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    store.SetInt(kEnableSound, CoreExtensions::ToInt(enable));
    store.Flush();
}

}  // namespace Mornel
