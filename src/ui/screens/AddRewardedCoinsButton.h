#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

/// The win screen's bonus button: shows the total the player ends with and, when pressed,
/// credits the extra coins, then gives way to the continue controls.
class AddRewardedCoinsButton final : public engine::Component {
    THRONG_COMPONENT(AddRewardedCoinsButton)
public:
    /// The number on the button.
    int RewardedCoinsForButton() const { return _rewardedCoinsForButton; }
    /// Stores the number and writes it as the caption.
    void RewardedCoinsForButton(int value);
    /// Coins credited by a press.
    int RewardedCoins() const { return _rewardedCoins; }
    void RewardedCoins(int value) { _rewardedCoins = value; }

    /// The press: runs AddCoins.
    void OnClick();

    void OnEnable() override;

    /// Raised with the extra coins right after a press credited them.
    engine::Event<int> OnCredited;

private:
    void AddCoins();

    engine::Ref<engine::Text> _buttonText;
    engine::Ref<engine::GameObject> _noThanksText;
    engine::Ref<engine::GameObject> _continueText;
    engine::Ref<engine::GameObject> _continueButton;
    int _rewardedCoinsForButton = 0;
    int _rewardedCoins = 0;
};
