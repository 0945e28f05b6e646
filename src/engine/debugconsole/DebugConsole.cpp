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
    Log::MessageLogged().Add(this, &DebugConsole::OnMessage);
}

DebugConsole::~DebugConsole() { Log::MessageLogged().Remove(this, &DebugConsole::OnMessage); }

DebugConsole& DebugConsole::Instance()
{
    static DebugConsole console;
    return console;
}

const DebugLogLine& DebugConsole::LogLine(std::size_t index) const
{
    return _lines[(_firstLine + index) % LOG_CAPACITY];
}

void DebugConsole::ClearLog()
{
    _firstLine = 0;
    _lineCount = 0;
}

void DebugConsole::OnMessage(const std::string& message, LogType type)
{
    ++_totalLogged;
    if (type == LogType::Warning) ++_warnings;
    if (type == LogType::Error || type == LogType::Assert || type == LogType::Exception) ++_errors;

    // A ring over a vector that grows to LOG_CAPACITY once; after that each line reuses
    // the string of the line it replaces, so a chatty log stops allocating.
    const std::size_t slot = (_firstLine + _lineCount) % LOG_CAPACITY;
    if (slot == _lines.size()) {
        _lines.push_back({type, message});
    } else {
        _lines[slot].type = type;
        _lines[slot].text.assign(message);
    }
    if (_lineCount < LOG_CAPACITY) {
        ++_lineCount;
    } else {
        _firstLine = (_firstLine + 1) % LOG_CAPACITY;
    }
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
    _codeAccepted = false;
}

bool DebugConsole::EnterCode(std::string_view text)
{
    if (_state != DebugPanelState::AwaitingCode || text != _code) return false;
    _codeAccepted = true;
    _state = DebugPanelState::Shown;
    return true;
}

}  // namespace engine
