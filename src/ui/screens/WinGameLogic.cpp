/*
 * Works out the win reward on enable, credits it and counts the shown number up to it. A press of
 * the bonus button comes back through OnCredited and starts a second count, from the reward to the
 * reward plus the bonus. The count is display only: the coins are credited in full before it
 * starts, the reward here and the bonus in the button.
 */
#include "ui/screens/WinGameLogic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"
#include "game/GameManager.h"
#include "saves/Saves.h"
#include "ui/screens/AddRewardedCoinsButton.h"
#include "ui/shop/EconomySettings.h"
#include "ui/shop/Shop.h"

using Modules::Saves::Saves;

void WinGameLogic::Reflect(engine::FieldList<WinGameLogic>& f)
{
    f.Field("_moneyCount", &WinGameLogic::_moneyCount)
        .Field("_coins", &WinGameLogic::_coins)
        .Field("_rewardIncrease", &WinGameLogic::_rewardIncrease)
        .Field("_addRewardedCoinsButton", &WinGameLogic::_addRewardedCoinsButton)
        .Field("_economy", &WinGameLogic::_economy)
        .Field("_detail", &WinGameLogic::_detail);
}

void WinGameLogic::OnEnable()
{
    // Without economy settings the authored _coins is the reward, and zero count seconds show it
    // at once.
    _reward = _coins;
    std::string detail;
    _countSeconds = 0.0f;
    if (_economy) {
        // The level won is the one the game manager built (under --level not the stored
        // count's); without one, the count raised before the panel opened names it.
        const GameManager* gm = GameManager::Instance();
        const int level = gm != nullptr && gm->LevelNumber() > 0 ? gm->LevelNumber()
                                                                  : std::max(Saves::LevelComplete().Value(), 1);
        const int members = static_cast<int>(GameManager::PlayersGame.size());
        _reward = Shop::Reward(*_economy, level, members);
        _countSeconds = _economy->CountSeconds();
        detail = std::to_string(_economy->BaseReward(level)) + " + " + std::to_string(members) + " CROWD";
        const int income = Shop::Level(*_economy, Upgrade::Income);
        if (income > 0) {
            // Share times level, rounded to a whole percentage: a share of 0.05 at level 3 gives
            // +15%.
            detail += "  +" + std::to_string(static_cast<int>(std::lround(_economy->IncomeShare() * 100.0f * income))) + "%";
        }
    }
    if (_detail) _detail->SetText(detail);
    Shop::Credit(_reward);
    if (_addRewardedCoinsButton) {
        // The button shows the total after the bonus; a press credits only the extra part.
        _addRewardedCoinsButton->RewardedCoinsForButton(_reward + _reward * _rewardIncrease);
        // With a reward of 100 and an increase of 2 the button shows 300 and a press credits 200,
        // as the first 100 is already paid.
        _addRewardedCoinsButton->RewardedCoins(_reward * _rewardIncrease);
        _credited = _addRewardedCoinsButton->OnCredited.Subscribe(this, &WinGameLogic::OnBonus);
    }
    // CountTo starts from the old target, so this drops the one left by an earlier opening and the
    // count begins at 0.
    _target = 0;
    CountTo(_reward);
}

void WinGameLogic::OnDisable()
{
    _credited.Reset();
}

void WinGameLogic::OnBonus(int extra)
{
    if (_detail) {
        // Appended rather than "x" + std::string, which GCC 12 warns about wrongly (-Wrestrict).
        std::string text = "x";
        text += std::to_string(_rewardIncrease + 1);
        text += " BONUS";
        _detail->SetText(text);
    }
    CountTo(_reward + extra);
}

void WinGameLogic::CountTo(int target)
{
    // Starts at the previous target, not at the number on screen: a bonus pressed in mid-count
    // jumps to the full reward and goes on from there.
    _from = _target;
    _target = target;
    _countStart = engine::Time::UnscaledTime();
    ShowCount(_countSeconds > 0.0f ? _from : _target);
}

void WinGameLogic::Update()
{
    if (_countSeconds <= 0.0f) return;
    const double t = (engine::Time::UnscaledTime() - _countStart) / _countSeconds;
    const double k = std::clamp(t, 0.0, 1.0);
    // From 100 to 300, a quarter of the way through the time shows 150; once the time is over the
    // clamp holds the number at the target.
    ShowCount(_from + static_cast<int>(std::floor((_target - _from) * k)));
}

void WinGameLogic::ShowCount(int value)
{
    if (_moneyCount) _moneyCount->SetText(std::to_string(value));
}

THRONG_REGISTER_COMPONENT(WinGameLogic, "WinGameLogic")
