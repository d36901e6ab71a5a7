/*
 * Fills a message box and manages its button handlers. Awake binds no for good, OnShow sets the
 * text and adds a yes handler, and OnHide drops the yes handlers and deactivates the object.
 * OnShow does not activate the object, so that is up to the caller.
 */
#include "ui/MsgBox.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Pelto {

void MsgBox::Awake() {
    if (engine::Button* no = m_noButton.Get()) {
        no->onClick.AddListener([self = engine::Ref<MsgBox>(this)] {
            if (MsgBox* box = self.Get()) box->OnHide();
        });
    }
}

void MsgBox::OnShow(const std::string& text, std::function<void()> yesAction) {
    if (engine::Text* t = m_msgText.Get()) t->SetText(text);
    engine::Button* yes = m_yesButton.Get();
    if (!yes) return;
    if (yesAction) {
        // The action runs alone: the box stays open after yes unless the action hides it.
        yes->onClick.AddListener(std::move(yesAction));
    } else {
        yes->onClick.AddListener([self = engine::Ref<MsgBox>(this)] {
            if (MsgBox* box = self.Get()) box->OnHide();
        });
    }
}

void MsgBox::OnHide() {
    // Only yes is cleared, so that the next message starts without old actions; no keeps the
    // binding from Awake, which is not made again.
    if (engine::Button* yes = m_yesButton.Get()) yes->onClick.RemoveAllListeners();
    sceneObject().SetActive(false);
}

const std::string& MsgBox::text() const {
    // A reference is returned, so the empty result needs a string that outlives the call.
    static const std::string kNone;
    const engine::Text* t = m_msgText.Get();
    return t ? t->text() : kNone;
}

}  // namespace Pelto
