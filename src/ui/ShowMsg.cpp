#include "ui/ShowMsg.h"

#include "engine/core/SceneObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Text.h"

namespace Pelto {

void ShowMsg::Show(const std::string& msg) {
    if (engine::Text* t = m_content.Get()) t->SetText(msg);
}

void ShowMsg::Update() {
    if (engine::Input::anyHeld()) sceneObject().SetActive(false);
}

}  // namespace Pelto
