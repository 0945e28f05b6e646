/*
 * Turns each log call into one line for stderr and for the MessageLogged event. The level helpers
 * all funnel into Write, which consults a capture counter shared with LogCapture. A capture is
 * simply a subscriber that raises the counter while it lives.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
// A count rather than a flag, so captures nest: after the inner of two ends, it is 1 and stderr
// stays silent.
int g_captureDepth = 0;
}

const char* LogTypeName(LogType type)
{
    switch (type) {
    case LogType::Info: return "info";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    case LogType::Assert: return "assert";
    case LogType::Exception: return "exception";
    }
    return "?";
}

Event<const std::string&, LogType>& Log::MessageLogged()
{
    // Built on first use, so logging during static initialisation finds it ready.
    static Event<const std::string&, LogType> event;
    return event;
}

void Log::Write(LogType type, std::string_view message)
{
    // The copy supplies the terminating zero that a string_view lacks and %s needs.
    std::string text(message);
    if (g_captureDepth == 0) {
        std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), text.c_str());
    }
    MessageLogged().Invoke(text, type);
}

void Log::Info(std::string_view message) { Write(LogType::Info, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }
void Log::Exception(std::string_view message) { Write(LogType::Exception, message); }

void Log::Assert(bool condition, std::string_view message)
{
    if (!condition) Write(LogType::Assert, message);
}

LogCapture::LogCapture()
{
    ++g_captureDepth;
    _logged = Log::MessageLogged().Subscribe(this, &LogCapture::OnMessage);
}

LogCapture::~LogCapture()
{
    _logged.Reset();
    --g_captureDepth;
}

void LogCapture::OnMessage(const std::string& message, LogType type) { _entries.push_back({type, message}); }

// Matches substrings, so an empty text matches any line of that type.
bool LogCapture::Contains(LogType type, std::string_view text) const
{
    for (const auto& e : _entries) {
        if (e.type == type && e.message.find(text) != std::string::npos) return true;
    }
    return false;
}

std::size_t LogCapture::Count(LogType type) const
{
    std::size_t n = 0;
    for (const auto& e : _entries) n += e.type == type ? 1 : 0;
    return n;
}

}  // namespace engine
