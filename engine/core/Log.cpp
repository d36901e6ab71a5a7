/*
 * Sends each line to standard error, if echo is on, and then to the one listener. The listener,
 * the echo switch and the re-entry flag are function-local statics, so logging works even during
 * static initialization. ScopedLogCapture borrows the listener slot for its lifetime, and the
 * listener it displaced hears nothing until then.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
Log::Listener& ListenerSlot() {
    static Log::Listener listener;
    return listener;
}
bool& EchoSlot() {
    static bool echo = true;
    return echo;
}
bool& InListener() {
    static bool inside = false;
    return inside;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
    if (EchoSlot()) {
        // The view need not end in a null character, so its length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
    }
    // A listener that logs would recurse forever; its own lines only reach standard error.
    auto& listener = ListenerSlot();
    if (listener && !InListener()) {
        InListener() = true;
        std::string text(message);
        listener(level, text);
        InListener() = false;
    }
}

Log::Listener Log::SetListener(Listener listener) {
    Listener previous = std::move(ListenerSlot());
    ListenerSlot() = std::move(listener);
    return previous;
}

void Log::SetEchoToStderr(bool echo) { EchoSlot() = echo; }

ScopedLogCapture::ScopedLogCapture() {
    // The listener holds this object's address, so the capture must stay in place until its
    // destructor swaps the listener out.
    _previous = Log::SetListener([this](LogLevel level, const std::string& text) {
        _lines.push_back({level, text});
    });
}

// Nested captures must end in reverse order, as each puts back the one it found.
ScopedLogCapture::~ScopedLogCapture() { Log::SetListener(std::move(_previous)); }

int ScopedLogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : _lines) {
        if (line.text.find(text) != std::string::npos) ++n;
    }
    return n;
}

int ScopedLogCapture::CountAtLeast(LogLevel level) const {
    int n = 0;
    // Relies on LogLevel being declared from mildest to most severe: Warning counts warnings and
    // errors.
    for (const auto& line : _lines) {
        if (static_cast<int>(line.level) >= static_cast<int>(level)) ++n;
    }
    return n;
}

}  // namespace engine
