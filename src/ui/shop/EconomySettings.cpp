/*
 * Turns the tuning asset's tables into win rewards, upgrade prices and a count of usable schemes.
 * Rewards are worked out in double and saturated back to int, so high levels or large crowds stop
 * at INT_MAX instead of overflowing. The player's current levels are not kept here but come in as
 * arguments.
 */
#include "ui/shop/EconomySettings.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/assets/FieldList.h"

void EconomySettings::Reflect(engine::FieldList<EconomySettings>& f)
{
    f.Field("_baseByLevel", &EconomySettings::_baseByLevel)
        .Field("_baseDefault", &EconomySettings::_baseDefault)
        .Field("_baseGrowth", &EconomySettings::_baseGrowth)
        .Field("_coinsPerMember", &EconomySettings::_coinsPerMember)
        .Field("_incomeShare", &EconomySettings::_incomeShare)
        .Field("_countSeconds", &EconomySettings::_countSeconds)
        .Field("_startCrowdPrices", &EconomySettings::_startCrowdPrices)
        .Field("_startCrowdMembers", &EconomySettings::_startCrowdMembers)
        .Field("_incomePrices", &EconomySettings::_incomePrices)
        .Field("_schemeNames", &EconomySettings::_schemeNames)
        .Field("_schemeBodies", &EconomySettings::_schemeBodies)
        .Field("_schemeAccents", &EconomySettings::_schemeAccents)
        .Field("_schemePrices", &EconomySettings::_schemePrices);
}

namespace {
// Clamps before the cast, because converting a double outside the range of int is undefined.
// Negative values become 0.
int Saturate(double v) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(INT_MAX))); }
}  // namespace

int EconomySettings::BaseReward(int level) const
{
    if (_baseByLevel.empty()) return std::max(0, _baseDefault);
    const int count = static_cast<int>(_baseByLevel.size());
    // Levels below 1 count as level 1. With the table {10, 20} and a growth of 5, level 2 gives 20
    // and level 4 gives 20 + 5 * 2 = 30.
    const int n = std::max(level, 1);
    if (n <= count) return std::max(0, _baseByLevel[static_cast<std::size_t>(n - 1)]);
    // Generated levels go on forever: grow from the table's last entry.
    return Saturate(static_cast<double>(_baseByLevel.back()) + static_cast<double>(_baseGrowth) * (n - count));
}

int EconomySettings::Reward(int level, int members, int incomeLevel) const
{
    const double raw = static_cast<double>(BaseReward(level)) + static_cast<double>(_coinsPerMember) * std::max(members, 0);
    // The share adds up per level and does not compound: a raw 25 with a share of 0.1 at income
    // level 2 gives 25 * 1.2 = 30.
    const double factor = 1.0 + static_cast<double>(_incomeShare) * std::max(incomeLevel, 0);
    // A small epsilon keeps 10 * 1.1 at 11 despite the float share.
    return Saturate(std::floor(raw * factor + 1e-6));
}

const std::vector<int>& EconomySettings::Prices(Upgrade upgrade) const
{
    return upgrade == Upgrade::StartingCrowd ? _startCrowdPrices : _incomePrices;
}

int EconomySettings::MaxLevel(Upgrade upgrade) const { return static_cast<int>(Prices(upgrade).size()); }

int EconomySettings::NextPrice(Upgrade upgrade, int currentLevel) const
{
    const std::vector<int>& prices = Prices(upgrade);
    // The current level is the index of the next price: with {50, 80}, level 0 pays 50, level 1
    // pays 80 and level 2 is the maximum.
    if (currentLevel < 0 || currentLevel >= static_cast<int>(prices.size())) return -1;
    return std::max(0, prices[static_cast<std::size_t>(currentLevel)]);
}

int EconomySettings::SchemeCount() const
{
    // The four lists share one index, so the shortest sets how many schemes are complete.
    return static_cast<int>(
        std::min({_schemeNames.size(), _schemeBodies.size(), _schemeAccents.size(), _schemePrices.size()}));
}

THRONG_REGISTER_ASSET(EconomySettings, "EconomySettings")
