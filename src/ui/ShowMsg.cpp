#include "ui/ShowMsg.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Text.h"

namespace Pelto {

void ShowMsg::Show(const std::string& msg) {
    if (engine::Text* t = m_content.Get()) t->SetText(msg);
}

namespace {

// A press that began this frame, also one already released within it (a quick click or tap gives
// the down and the up in one frame, and is never seen as held).
bool PressedThisFrame() {
    for (const engine::PointerEvent& e : engine::Input::pointers()) {
        if (e.kind == engine::PointerEvent::Kind::Down) return true;
    }
    for (const engine::KeyEvent& e : engine::Input::keys()) {
        if (e.down) return true;
    }
    return false;
}

}  // namespace

void ShowMsg::Update() {
    if (engine::Input::anyHeld() || PressedThisFrame()) sceneObject().SetActive(false);
}

}  // namespace Pelto
