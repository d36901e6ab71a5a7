#pragma once
// The yes/no message box: shows a text and runs the caller's action on yes. No closes the box; yes
// without an action closes it too. Yes handlers given with a message stay until the box is hidden.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Pelto {

class MsgBox : public engine::Component {
public:
    // ---- set up in the scene
    engine::Ref<engine::Text> m_msgText;
    engine::Ref<engine::Button> m_yesButton;
    engine::Ref<engine::Button> m_noButton;

    // Shows `text`; `yesAction` joins the yes handlers (OnHide instead when it is empty).
    void OnShow(const std::string& text, std::function<void()> yesAction);
    // Removes every yes handler added at run time, then hides the box.
    void OnHide();

    // The message shown.
    const std::string& text() const;

    // Binds no to OnHide, once for the life of the box.
    void Awake() override;
};

}  // namespace Pelto
