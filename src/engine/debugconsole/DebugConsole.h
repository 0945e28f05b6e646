#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/debugconsole/DebugOptions.h"

namespace engine {

/// Tabs of the debug console panel; the numbers are stable (game data stores them).
enum class DebugTab { Console = 0, Options = 1, Profiler = 2, System = 3, Memory = 4, Inspector = 5, Hierarchy = 6, GameEvents = 7 };
constexpr int DEBUG_TAB_COUNT = 8;
/// Display name of a tab ("Console", "Options", ...); "?" for a value outside the enum.
const char* DebugTabName(DebugTab tab);

enum class DebugPanelState { Hidden, AwaitingCode, Shown };

/// One line of the console's log buffer.
struct DebugLogLine {
    LogType type = LogType::Info;
    std::string text;
};

/// One game event as the run's trace records it.
struct DebugGameEvent {
    std::string name;    // "start", "gate", "death", "fight-end", ...
    std::string record;  // the trace's record of it: one JSON object, no newline
};

/// The newest Capacity entries, oldest first. Grows to Capacity once; after that each new
/// entry reuses the one it replaces (and its strings' storage), so a busy feed stops allocating.
template <class Entry, std::size_t Capacity>
class DebugRing {
public:
    std::size_t Size() const { return _count; }
    /// index 0 is the oldest kept.
    const Entry& At(std::size_t index) const { return _entries[(_first + index) % Capacity]; }
    /// The slot for a new newest entry, holding whatever it held before: overwrite every field.
    Entry& Next()
    {
        const std::size_t slot = (_first + _count) % Capacity;
        if (slot == _entries.size()) _entries.emplace_back();
        if (_count < Capacity) {
            ++_count;
        } else {
            _first = (_first + 1) % Capacity;
        }
        return _entries[slot];
    }
    void Clear()
    {
        _first = 0;
        _count = 0;
    }

private:
    std::vector<Entry> _entries;
    std::size_t _first = 0;
    std::size_t _count = 0;
};

/// Model of the debug console (the backend draws it): a bounded log buffer fed by
/// Log::MessageLogged, a bounded list of game events fed by whoever traces the run, the
/// panel's visibility and tab, an optional entry code, and the tuning options registry.
/// Main thread only.
class DebugConsole {
public:
    /// Lines kept in the log buffer; older lines are dropped.
    static constexpr std::size_t LOG_CAPACITY = 1000;
    /// Game events kept; older ones are dropped.
    static constexpr std::size_t EVENT_CAPACITY = 1000;

    /// Starts listening to the log. The entry code is taken from $THRONG_CONSOLE_CODE
    /// (none when unset or empty).
    DebugConsole();
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    /// The process-wide console, created on first use.
    static DebugConsole& Instance();

    /// Lines in the buffer, at most LOG_CAPACITY.
    std::size_t LogLineCount() const { return _lines.Size(); }
    /// index 0 is the oldest line kept; valid for index < LogLineCount() until the next line.
    const DebugLogLine& LogLine(std::size_t index) const { return _lines.At(index); }
    /// Lines received since this console started, including dropped ones.
    std::size_t TotalLogged() const { return _totalLogged; }
    /// Warnings since start.
    std::size_t WarningCount() const { return _warnings; }
    /// Errors, assertions and exceptions since start.
    std::size_t ErrorCount() const { return _errors; }
    /// Empties the buffer; the counters keep counting since start.
    void ClearLog() { _lines.Clear(); }

    /// Adds a game event, newest last (the Game events tab lists them).
    void AddGameEvent(std::string_view name, std::string_view record);
    /// Events in the list, at most EVENT_CAPACITY.
    std::size_t GameEventCount() const { return _events.Size(); }
    /// index 0 is the oldest event kept; valid for index < GameEventCount() until the next one.
    const DebugGameEvent& GameEvent(std::size_t index) const { return _events.At(index); }
    /// Events received since this console started, including dropped ones.
    std::size_t TotalGameEvents() const { return _totalEvents; }
    /// Empties the list; the total keeps counting.
    void ClearGameEvents() { _events.Clear(); }

    DebugPanelState PanelState() const { return _state; }
    /// True while the panel is open (not while it waits for the code).
    bool IsPanelShown() const { return _state == DebugPanelState::Shown; }
    /// Opens the panel on tab (switches tab when already open). While an entry code is set
    /// and has not been entered yet, the panel waits for the code instead of opening.
    void ShowPanel(DebugTab tab = DebugTab::Console);
    /// Closes the panel, or cancels a pending code prompt.
    void HidePanel();
    /// The tab shown, or to be shown once the code is entered.
    DebugTab CurrentTab() const { return _tab; }

    /// Sets the entry code ("" for none). A new code must be entered again.
    void SetEntryCode(std::string code);
    /// True when a code is set (entered or not).
    bool HasEntryCode() const { return !_code.empty(); }
    /// While awaiting the code: opens the panel and returns true when text matches. The code
    /// then stays accepted for the rest of the session. False otherwise (nothing changes).
    bool EnterCode(std::string_view text);

    /// The tuning options shown on the Options tab.
    DebugOptions& Options() { return _options; }
    const DebugOptions& Options() const { return _options; }

private:
    void OnMessage(const std::string& message, LogType type);

    DebugRing<DebugLogLine, LOG_CAPACITY> _lines;
    std::size_t _totalLogged = 0;
    DebugRing<DebugGameEvent, EVENT_CAPACITY> _events;
    std::size_t _totalEvents = 0;
    std::size_t _warnings = 0;
    std::size_t _errors = 0;

    DebugPanelState _state = DebugPanelState::Hidden;
    DebugTab _tab = DebugTab::Console;
    std::string _code;
    bool _codeAccepted = false;

    DebugOptions _options;
    Subscription _logged;
};

}  // namespace engine
