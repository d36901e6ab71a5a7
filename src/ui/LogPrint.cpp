#include "ui/LogPrint.h"

#include "ui/LogTool.h"

namespace Pelto {

void LogPrint::OnEnable() {
    engine::Log::SetListener([self = engine::Ref<LogPrint>(this)](engine::LogLevel level, const std::string& text) {
        if (LogPrint* print = self.Get()) print->HandleLog(text, std::string(), level);
    });
}

void LogPrint::OnDisable() { engine::Log::SetListener(nullptr); }

void LogPrint::HandleLog(const std::string& message, const std::string&, engine::LogLevel type) {
    // Without a log tool there is nowhere to show the message; the log itself still has it.
    if (LogTool* tool = LogTool::mtool.Get()) tool->PrintLog(type, message);
}

}  // namespace Pelto
