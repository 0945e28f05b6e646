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
    LogType type;
    std::string text;
};

/// Model of the debug console (the backend draws it): a bounded log buffer fed by
/// Log::MessageLogged, the panel's visibility and tab, an optional entry code, and the
/// tuning options registry. Main thread only.
class DebugConsole {
public:
    /// Lines kept in the log buffer; older lines are dropped.
    static constexpr std::size_t LOG_CAPACITY = 1000;

    /// Starts listening to the log. The entry code is taken from $THRONG_CONSOLE_CODE
    /// (none when unset or empty).
    DebugConsole();
    ~DebugConsole();
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    /// The process-wide console, created on first use.
    static DebugConsole& Instance();

    /// Lines in the buffer, at most LOG_CAPACITY.
    std::size_t LogLineCount() const { return _lineCount; }
    /// index 0 is the oldest line kept; valid for index < LogLineCount() until the next line.
    const DebugLogLine& LogLine(std::size_t index) const;
    /// Lines received since this console started, including dropped ones.
    std::size_t TotalLogged() const { return _totalLogged; }
    /// Warnings since start.
    std::size_t WarningCount() const { return _warnings; }
    /// Errors, assertions and exceptions since start.
    std::size_t ErrorCount() const { return _errors; }
    /// Empties the buffer; the counters keep counting since start.
    void ClearLog();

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

    std::vector<DebugLogLine> _lines;
    std::size_t _firstLine = 0;
    std::size_t _lineCount = 0;
    std::size_t _totalLogged = 0;
    std::size_t _warnings = 0;
    std::size_t _errors = 0;

    DebugPanelState _state = DebugPanelState::Hidden;
    DebugTab _tab = DebugTab::Console;
    std::string _code;
    bool _codeAccepted = false;

    DebugOptions _options;
};

}  // namespace engine
