#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
}

/// Test hook for a lava pit's button and bridge: key A presses the button and raises the
/// bridge 0.2 s later.
class PitLava final : public engine::Component {
    THRONG_COMPONENT(PitLava)
public:
    engine::Ref<engine::Animator> buttonAnim;
    engine::Ref<engine::Animator> bridgeAnim;

    void Update() override;

private:
    engine::Routine BridgeTimer();
};
