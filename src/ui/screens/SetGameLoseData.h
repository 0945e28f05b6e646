#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

/// The lose screen's reward display. Every opening empties the bar and hides the reward and
/// health elements, and marks the display complete at once, so the timed fill stays idle.
class SetGameLoseData final : public engine::Component {
    THRONG_COMPONENT(SetGameLoseData)
public:
    void OnEnable() override;
    /// While not complete: fills the bar over _timeDuration seconds of game time, then hides
    /// both elements and completes.
    void Update() override;

private:
    float _timeDuration = 0.0f;
    engine::Ref<engine::Image> _progressBarOrange;
    engine::Ref<engine::GameObject> _fullRewardGO;
    engine::Ref<engine::GameObject> _healthGO;
    float _lastTime = 0.0f;
    bool _isComplete = false;
};
