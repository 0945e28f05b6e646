#include "ui/screens/WinGameLogic.h"

#include <string>

#include "saves/Saves.h"
#include "ui/screens/AddRewardedCoinsButton.h"

void WinGameLogic::Reflect(engine::FieldList<WinGameLogic>& f)
{
    f.Field("_moneyCount", &WinGameLogic::_moneyCount)
        .Field("_coins", &WinGameLogic::_coins)
        .Field("_rewardIncrease", &WinGameLogic::_rewardIncrease)
        .Field("_addRewardedCoinsButton", &WinGameLogic::_addRewardedCoinsButton);
}

void WinGameLogic::OnEnable()
{
    if (_moneyCount) _moneyCount->SetText(std::to_string(_coins));
    Modules::Saves::Saves::SoftCurrency().Add(_coins);
    if (_addRewardedCoinsButton) {
        // The button shows the total after the bonus; a press credits only the extra part.
        _addRewardedCoinsButton->RewardedCoinsForButton(_coins + _coins * _rewardIncrease);
        _addRewardedCoinsButton->RewardedCoins(_coins * _rewardIncrease);
    }
}

THRONG_REGISTER_COMPONENT(WinGameLogic, "WinGameLogic")
