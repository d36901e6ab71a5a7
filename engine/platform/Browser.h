#pragma once
// The browser as the platform of the WebAssembly build. The page owns the loop: the app's frame runs
// from the browser's animation callback, never from a loop of its own. The preference folder lives in
// the browser's persistent storage (IndexedDB), loaded before the app starts and saved after each
// flush of the store; the page says when the player leaves, and the store is flushed then. The page reads the state and finds controls
// through the exported functions below. Natively none of this is built into the game.
#include "engine/platform/AppConfig.h"
#include "engine/platform/Script.h"

#include <filesystem>
#include <vector>

namespace engine {

class App;

namespace browser {

// Starts the app in the page and returns at once; the page lives on after main returns.
int Run(App& app, const AppConfig& config, std::vector<ScriptCommand> script);

// The folder of the picture cache in the page's persistent storage: read with the progress before
// the app starts; pictures written to it are saved a moment after the last of them.
std::filesystem::path CacheFolder();

// The player has left the page or is back (the page says which): away, the run pauses and the game
// saves.
void SetAway(bool away);

}  // namespace browser
}  // namespace engine
