#pragma once

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/math/Color.h"

/// The upgrades bought level by level in the shop.
enum class Upgrade : int {
    StartingCrowd = 0,
    Income = 1,
};

/// The economy's tuning asset (settings/economy.json): what a win pays, what the shop's
/// upgrades cost and do, and the crowd's colour schemes. Loaded once, shared, never saved.
class EconomySettings {
public:
    static void Reflect(engine::FieldList<EconomySettings>& fields);

    /// The base reward of level number `level` (1-based): the table's entry, or past its end
    /// the last entry plus _baseGrowth per further level; _baseDefault for an empty table.
    int BaseReward(int level) const;
    /// Coins of a win: (base + _coinsPerMember per member at the finish), raised by
    /// _incomeShare per income level, rounded down; never negative.
    int Reward(int level, int members, int incomeLevel) const;

    /// Highest level of an upgrade: the length of its price table.
    int MaxLevel(Upgrade upgrade) const;
    /// Price of the next level after `currentLevel`, or -1 when the upgrade is at its maximum.
    int NextPrice(Upgrade upgrade, int currentLevel) const;
    /// Members added at the start of a run per level of the starting-crowd upgrade.
    int MembersPerLevel() const { return _startCrowdMembers; }
    /// Share of the reward added per income level (0.1 = +10 %).
    float IncomeShare() const { return _incomeShare; }
    /// Seconds the win panel takes to count its reward up.
    float CountSeconds() const { return _countSeconds; }

    /// Colour schemes: the shortest of the name, body, accent and price lists. Scheme 0 is
    /// the crowd's own and is owned from the start.
    int SchemeCount() const;
    const std::string& SchemeName(int scheme) const { return _schemeNames.at(static_cast<std::size_t>(scheme)); }
    engine::Color SchemeBody(int scheme) const { return _schemeBodies.at(static_cast<std::size_t>(scheme)); }
    engine::Color SchemeAccent(int scheme) const { return _schemeAccents.at(static_cast<std::size_t>(scheme)); }
    int SchemePrice(int scheme) const { return _schemePrices.at(static_cast<std::size_t>(scheme)); }

private:
    const std::vector<int>& Prices(Upgrade upgrade) const;

    std::vector<int> _baseByLevel;
    int _baseDefault = 10;
    int _baseGrowth = 0;
    int _coinsPerMember = 0;
    float _incomeShare = 0.1f;
    float _countSeconds = 1.0f;
    std::vector<int> _startCrowdPrices;
    int _startCrowdMembers = 1;
    std::vector<int> _incomePrices;
    std::vector<std::string> _schemeNames;
    std::vector<engine::Color> _schemeBodies;
    std::vector<engine::Color> _schemeAccents;
    std::vector<int> _schemePrices;
};
