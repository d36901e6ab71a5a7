#pragma once
// The engine log: info, warning and error lines, written to standard error and handed to one
// replaceable listener (the on-screen log, tests). Main thread only.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* ToString(LogLevel level);

class Log {
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;

    static void Write(LogLevel level, std::string_view message);

    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    // Replaces the one listener; an empty function removes it. Returns the previous one.
    static Listener SetListener(Listener listener);
    // Standard error is on by default; tests that read the listener may turn it off.
    static void SetEchoToStderr(bool echo);
};

// Keeps the log's listener for a scope and restores the previous one after (tests).
class ScopedLogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    // Lines containing the text, of any level.
    int Count(std::string_view text) const;
    int CountAtLeast(LogLevel level) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
    Log::Listener _previous;
};

}  // namespace engine
