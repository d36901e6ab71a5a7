// Fuzzes the preference store's loader through its public API: any bytes in prefs.json open without
// a crash, and whatever the store then holds is written whole and reads back the same.
#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path Folder() {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    static const fs::path folder = base / ("flockup-fuzz-prefs-" + std::to_string(::getpid()));
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoToStderr(false);
    (void)Folder();  // made before the exit hook, so it is still there when the hook runs
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path folder = Folder();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    std::ofstream(folder / engine::PreferenceStore::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::PreferenceStore store;
    if (!store.Open(folder)) std::abort();
    const nlohmann::json loaded = store.Snapshot();
    // The game's own reads of every key it knows.
    for (const char* key : {"$curUseBird", "$curLevel", "$bestScores", "$curScores", "$totalGold", "$isNewer",
                            "$gems", "$lifes", "$enableSound", "$enableVibrate"}) {
        (void)store.GetInt(key, 1);
    }
    (void)store.GetFloat("$restLifeTimeSecs", 0.0f);
    (void)store.GetString("$unlockBirdIndex", "");
    (void)store.GetString("$exitAppDateTime", "");

    if (!store.Flush()) std::abort();
    engine::PreferenceStore again;
    if (!again.Open(folder)) std::abort();
    if (again.Snapshot() != loaded) std::abort();  // what was kept is saved and read back unchanged
    return 0;
}
