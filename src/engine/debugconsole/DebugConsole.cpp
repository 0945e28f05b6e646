/*
 * Feeds and gates the console's model. Log messages come in through the subscription made in the
 * constructor, game events through AddGameEvent; both land in bounded rings, while separate
 * counters keep the totals. ShowPanel decides between opening and waiting for a code, and
 * EnterCode completes that wait.
 */
#include "engine/debugconsole/DebugConsole.h"

#include <cstdlib>

namespace engine {

const char* DebugTabName(DebugTab tab)
{
    switch (tab) {
    case DebugTab::Console: return "Console";
    case DebugTab::Options: return "Options";
    case DebugTab::Profiler: return "Profiler";
    case DebugTab::System: return "System";
    case DebugTab::Memory: return "Memory";
    case DebugTab::Inspector: return "Inspector";
    case DebugTab::Hierarchy: return "Hierarchy";
    case DebugTab::GameEvents: return "Game events";
    }
    return "?";
}

DebugConsole::DebugConsole()
{
    if (const char* code = std::getenv("THRONG_CONSOLE_CODE")) _code = code;
    _logged = Log::MessageLogged().Subscribe(this, &DebugConsole::OnMessage);
}

DebugConsole& DebugConsole::Instance()
{
    static DebugConsole console;
    return console;
}

void DebugConsole::OnMessage(const std::string& message, LogType type)
{
    ++_totalLogged;
    if (type == LogType::Warning) ++_warnings;
    if (type == LogType::Error || type == LogType::Assert || type == LogType::Exception) ++_errors;
    // Once 1000 lines are held, the slot still contains the oldest line, so both fields must be
    // set: message 1001 overwrites message 1.
    DebugLogLine& line = _lines.Next();
    line.type = type;
    line.text.assign(message);
}

void DebugConsole::AddGameEvent(std::string_view name, std::string_view record)
{
    ++_totalEvents;
    DebugGameEvent& event = _events.Next();
    event.name.assign(name);
    event.record.assign(record);
}

void DebugConsole::ShowPanel(DebugTab tab)
{
    _tab = tab;
    _state = (HasEntryCode() && !_codeAccepted) ? DebugPanelState::AwaitingCode : DebugPanelState::Shown;
}

void DebugConsole::HidePanel() { _state = DebugPanelState::Hidden; }

void DebugConsole::SetEntryCode(std::string code)
{
    _code = std::move(code);
    // Only the acceptance is reset; a panel already open stays open, and the next ShowPanel asks
    // for the new code.
    _codeAccepted = false;
}

bool DebugConsole::EnterCode(std::string_view text)
{
    // A matching text counts only while the prompt is up.
    if (_state != DebugPanelState::AwaitingCode || text != _code) return false;
    _codeAccepted = true;
    _state = DebugPanelState::Shown;
    return true;
}

}  // namespace engine
