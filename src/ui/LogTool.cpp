#include "ui/LogTool.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Pelto {

void LogTool::Awake() {
    if (!mtool) mtool = this;
}

void LogTool::Start() {
    if (engine::Text* t = txt.Get()) {
        t->SetFontSize(30);
        t->SetColor({255, 0, 0, 255});
    }
}

void LogTool::PrintLog(engine::LogLevel, const std::string& messsage) {
    if (engine::Text* t = txt.Get()) t->SetText(t->text() + messsage + "\n");
    engine::SceneObject* parent = sceneObject().parent();
    if (auto* rect = parent ? dynamic_cast<engine::RectTransform*>(&parent->transform()) : nullptr) {
        const engine::Vec2 size = rect->sizeDelta();
        rect->SetSizeDelta({size.x, size.y + 50});
    }
}

}  // namespace Pelto
