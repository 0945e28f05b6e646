/*
 * Pays a bonus whose two numbers another component sets: one is only the caption, the other is
 * what a press credits. A press credits the coins, tells the OnCredited subscribers, swaps the
 * no-thanks text for the continue controls and deactivates the button's own object.
 */
#include "ui/screens/AddRewardedCoinsButton.h"

#include <string>

#include "engine/assets/FieldList.h"
#include "ui/manager/ClickBinding.h"
#include "ui/shop/Shop.h"

void AddRewardedCoinsButton::Reflect(engine::FieldList<AddRewardedCoinsButton>& f)
{
    f.Field("_buttonText", &AddRewardedCoinsButton::_buttonText)
        .Field("_noThanksText", &AddRewardedCoinsButton::_noThanksText)
        .Field("_continueText", &AddRewardedCoinsButton::_continueText)
        .Field("_continueButton", &AddRewardedCoinsButton::_continueButton)
        .Field("_rewardedCoinsForButton", &AddRewardedCoinsButton::_rewardedCoinsForButton);
}

void AddRewardedCoinsButton::OnEnable()
{
    // Works in either order with the setter: a number set before this runs is read from the field,
    // and one set later is written by the setter.
    if (_buttonText) _buttonText->SetText(std::to_string(_rewardedCoinsForButton));
}

void AddRewardedCoinsButton::RewardedCoinsForButton(int value)
{
    _rewardedCoinsForButton = value;
    if (_buttonText) _buttonText->SetText(std::to_string(value));
}

void AddRewardedCoinsButton::OnClick() { AddCoins(); }

void AddRewardedCoinsButton::AddCoins()
{
    Shop::Credit(RewardedCoins());
    OnCredited.Invoke(RewardedCoins());
    if (_noThanksText) _noThanksText->SetActive(false);
    if (_continueText) _continueText->SetActive(true);
    if (_continueButton) _continueButton->SetActive(true);
    GetGameObject()->SetActive(false);
}

THRONG_REGISTER_COMPONENT(AddRewardedCoinsButton, "AddRewardedCoinsButton")
THRONG_REGISTER_CLICK(AddRewardedCoinsButton, OnClick, "AddRewardedCoinsButton.OnClick")
