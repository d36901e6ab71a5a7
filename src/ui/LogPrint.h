#pragma once
// Passes every message of the engine log to the shared LogTool while enabled: it is then the log's
// one listener (replacing any other); disabled, it leaves the log without one.
#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include <string>

namespace Pelto {

class LogPrint : public engine::Component {
public:
    // The listener: the message goes to LogTool::mtool; the stack trace is dropped.
    void HandleLog(const std::string& message, const std::string& stackTrace, engine::LogLevel type);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Pelto
