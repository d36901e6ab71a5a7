// Fuzzes the script parser: any text gives either commands in time order or one error naming a line.
#include "engine/platform/Script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::ScriptParse parsed = engine::ParseScript(text);
    if (!parsed.ok()) {
        if (!parsed.commands.empty() || parsed.error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    double last = 0;
    for (const auto& c : parsed.commands) {
        if (c.time < last || c.line < 1) std::abort();
        last = c.time;
    }
    return 0;
}
