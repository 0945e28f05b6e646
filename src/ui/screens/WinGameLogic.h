#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class AddRewardedCoinsButton;

/// The win screen's reward: every opening shows and credits the win's coins and offers
/// the bonus on the bonus button.
class WinGameLogic final : public engine::Component {
    THRONG_COMPONENT(WinGameLogic)
public:
    void OnEnable() override;

private:
    engine::Ref<engine::Text> _moneyCount;
    int _coins = 0;
    int _rewardIncrease = 2;
    engine::Ref<AddRewardedCoinsButton> _addRewardedCoinsButton;
};
