#pragma once
// The debug panel's two handlers: wipe the saved progress, or play a typed level from a fresh load.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <optional>
#include <string_view>

namespace engine {
class InputField;
}

namespace Pelto {

class DebugPanel : public engine::Component {
public:
    // ---- set up in the scene
    engine::Ref<engine::InputField> m_levelInput;

    // Resets the saved progress to a new player's (the first-run flag too); the values in memory
    // stay until the record is loaded again.
    void ClearData();
    // The typed level becomes the level to play; saves and restarts through the loading scene. Text
    // that is not a level number (a whole number from 1) changes nothing and logs one error line.
    void SaveStart();

    // A level number: optional sign, decimal digits, from 1.
    static std::optional<int> ReadLevel(std::string_view text);
};

}  // namespace Pelto
