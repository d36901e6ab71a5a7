/*
 * Collects forwarded messages in one text and trims it from the top. Awake claims the shared mtool
 * slot, through which LogPrint reaches PrintLog.
 */
#include "ui/LogTool.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>

namespace Pelto {

void LogTool::Awake() {
    // A tool already in the slot keeps it, so later ones do not take over the messages.
    if (!mtool) mtool = this;
}

void LogTool::Start() {
    if (engine::Text* t = txt.Get()) {
        t->SetFontSize(30);
        t->SetColor({255, 0, 0, 255});
    }
}

void LogTool::PrintLog(engine::LogLevel, const std::string& messsage) {
    if (engine::Text* t = txt.Get()) {
        std::string text = t->text() + messsage + "\n";
        // The oldest lines go first once more than m_shownLines are there.
        const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        // `cut` ends at the start of the first line kept. With 24 lines allowed and 25 present,
        // one step moves it just past the first newline. The limit is at least 1, so there are
        // always more newlines than steps and find succeeds. A message with its own newlines
        // counts as several lines.
        size_t cut = 0;
        for (int extra = lines - std::max(1, m_shownLines); extra > 0; --extra) cut = text.find('\n', cut) + 1;
        if (cut > 0) text.erase(0, cut);
        t->SetText(text);
    }
    engine::SceneObject* parent = sceneObject().parent();
    // A tool without a parent, or under one with a plain transform, has no rectangle to grow.
    if (auto* rect = parent ? dynamic_cast<engine::RectTransform*>(&parent->transform()) : nullptr) {
        const engine::Vec2 size = rect->sizeDelta();
        rect->SetSizeDelta({size.x, size.y + 50});
    }
}

}  // namespace Pelto
