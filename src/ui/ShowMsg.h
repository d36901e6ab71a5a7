#pragma once
// The toast: a short text that stays until the player next presses anything (a key, the mouse, a
// finger). The press that opened it is already released when it shows.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Text;
}

namespace Pelto {

class ShowMsg : public engine::Component {
public:
    // ---- set up in the scene
    engine::Ref<engine::Text> m_content;

    void Show(const std::string& msg);

    // Hides the toast in the first frame in which anything is pressed or held.
    void Update() override;
};

}  // namespace Pelto
