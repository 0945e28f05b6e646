/*
 * Counts log messages by severity and shows the totals in two labels. The subscription held in
 * _logged lives from OnEnable to OnDisable, and OnMessage does the counting and the label writes
 * in between. Enabling zeroes the counters but leaves the labels' text alone until the next
 * message arrives.
 */
#include "debug/LogNotification.h"

#include <charconv>

#include "engine/assets/FieldList.h"

namespace DebugPanel {

void LogNotification::Reflect(engine::FieldList<LogNotification>& f)
{
    f.Field("_warning", &LogNotification::_warning).Field("_error", &LogNotification::_error);
}

void LogNotification::OnEnable()
{
    _warningCounter = 0;
    _errorCounter = 0;
    _logged = engine::Log::MessageLogged().Subscribe(this, &LogNotification::OnMessage);
}

void LogNotification::OnDisable() { _logged.Reset(); }

namespace {
void WriteCount(engine::Text* label, int count)
{
    if (label == nullptr) return;
    // 16 characters hold any 32-bit int (at most 11 with the sign). to_chars adds no terminator,
    // so the length is passed on explicitly.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, count);
    label->SetText(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}
}  // namespace

void LogNotification::OnMessage(const std::string&, engine::LogType type)
{
    switch (type) {
    case engine::LogType::Error:
    case engine::LogType::Assert:
    case engine::LogType::Exception: ++_errorCounter; break;
    case engine::LogType::Warning: ++_warningCounter; break;
    case engine::LogType::Info: break;
    }
    // Plain lines rewrite the labels too, so a label cleared elsewhere comes back.
    WriteCount(_warning.Get(), _warningCounter);
    WriteCount(_error.Get(), _errorCounter);
}

}  // namespace DebugPanel

THRONG_REGISTER_COMPONENT(DebugPanel::LogNotification, "LogNotification")
