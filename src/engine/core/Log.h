#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

enum class LogType { Info, Warning, Error, Assert, Exception };

const char* LogTypeName(LogType type);

/// The engine's log. Every line goes to the MessageLogged event and, unless a LogCapture
/// is active, to stderr as "[type] message".
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    /// Logs an Assert line when condition is false.
    static void Assert(bool condition, std::string_view message);
    static void Write(LogType type, std::string_view message);

    /// Raised for every line, with its text and type.
    static Event<const std::string&, LogType>& MessageLogged();
};

/// Scoped capture for tests: silences stderr echo and records every line while alive.
class LogCapture {
public:
    struct Entry {
        LogType type;
        std::string message;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return _entries; }
    /// True when a line of the given type contains the text.
    bool Contains(LogType type, std::string_view text) const;
    std::size_t Count(LogType type) const;
    void Clear() { _entries.clear(); }

private:
    void OnMessage(const std::string& message, LogType type);
    std::vector<Entry> _entries;
    Subscription _logged;
};

}  // namespace engine
