#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace DebugPanel {

/// Shows the process's allocated heap in whole MiB, the number in white.
class UsedMemory : public engine::Component {
    THRONG_COMPONENT(UsedMemory)
public:
    static constexpr long long MIB = 1048576;

    /// Shows bytes as "<color=#FFFFFF>{MiB}</color>MB"; below 1 MiB (or negative) the label
    /// keeps what it shows.
    void ShowBytes(long long bytes);

    void Update() override;

private:
    engine::Ref<engine::Text> _currentUsedMemory;
};

}  // namespace DebugPanel
