#pragma once

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace DebugPanel {

/// Warning and error counters fed by the log, counted from the moment it was last enabled.
class LogNotification : public engine::Component {
    THRONG_COMPONENT(LogNotification)
public:
    int WarningCounter() const { return _warningCounter; }
    /// Errors, assertions and exceptions.
    int ErrorCounter() const { return _errorCounter; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnMessage(const std::string& message, engine::LogType type);

    engine::Ref<engine::Text> _warning;
    engine::Ref<engine::Text> _error;
    int _warningCounter = 0;
    int _errorCounter = 0;
    engine::Subscription _logged;
};

}  // namespace DebugPanel
