#pragma once
// The on-screen log: each forwarded message becomes one more line of its text (newest last), and
// the rectangle of the tool's parent grows by 50 for it. The text keeps the newest m_shownLines
// lines, so that the newest stay on the screen (the whole log is in the engine's log). The first
// log tool created receives what LogPrint forwards.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Text;
}

namespace Pelto {

class LogTool : public engine::Component {
public:
    // The log tool that receives forwarded messages.
    static inline engine::Ref<LogTool> mtool;

    // ---- set up in the scene; may be left unset
    engine::Ref<engine::Text> txt;
    // How many of the newest lines the text shows: as many as fit below the log's top at size 30.
    int m_shownLines = 24;

    void PrintLog(engine::LogLevel type, const std::string& messsage);

    void Awake() override;
    // The text becomes red, size 30.
    void Start() override;
};

}  // namespace Pelto
