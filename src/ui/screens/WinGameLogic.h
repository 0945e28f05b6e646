#pragma once

#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class AddRewardedCoinsButton;
class EconomySettings;

/// The win screen's reward: every opening credits the win's coins, counts them up on the
/// screen and offers the bonus on the bonus button; a taken bonus counts on to the total.
/// With an economy asset the coins are the level's base plus the crowd that crossed the
/// finish, raised by the income upgrade; without one they are _coins.
class WinGameLogic final : public engine::Component {
    THRONG_COMPONENT(WinGameLogic)
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Coins credited by this opening (before any bonus).
    int Reward() const { return _reward; }
    /// The number the coin label is heading for: the reward, plus the bonus once taken.
    int Target() const { return _target; }

private:
    void OnBonus(int extra);
    void CountTo(int target);
    void ShowCount(int value);

    engine::Ref<engine::Text> _moneyCount;
    int _coins = 0;
    int _rewardIncrease = 2;
    engine::Ref<AddRewardedCoinsButton> _addRewardedCoinsButton;
    std::shared_ptr<EconomySettings> _economy;
    engine::Ref<engine::Text> _detail;

    int _reward = 0;
    int _from = 0;
    int _target = 0;
    double _countStart = 0.0;
    float _countSeconds = 0.0f;
    engine::Subscription _credited;
};
