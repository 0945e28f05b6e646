/*
 * Applies the shop's rules directly to the saved values and keeps no copy of them. Upgrade levels
 * and schemes are read after ClampStoredValues, so they are in range when they serve as a price
 * index or a bit number. A purchase checks the limit first, then the balance, and then writes the
 * price and the item through Pay inside a store batch. BuyAffordable repeats those same purchases,
 * so it follows the same rules as a press in the shop.
 */
#include "ui/shop/Shop.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "saves/Saves.h"

using Modules::Saves::PrefsInt;
using Modules::Saves::Saves;

namespace {

// The hook Pay runs between its two writes; it stays empty, and is skipped, until one is set.
std::function<void()>& Fault()
{
    static std::function<void()> fault;
    return fault;
}

PrefsInt& Stored(Upgrade upgrade)
{
    return upgrade == Upgrade::StartingCrowd ? Saves::UpgradeStartingCrowd() : Saves::UpgradeIncome();
}

const char* NameOf(Upgrade upgrade) { return upgrade == Upgrade::StartingCrowd ? "UpgradeStartingCrowd" : "UpgradeIncome"; }

// A value in range returns early, so the frequent checks neither log nor write. A stored level of
// 7 with a maximum of 5 is logged once and stored as 5.
void Clamp(PrefsInt& value, const char* key, int low, int high)
{
    const int v = value.Value();
    if (v >= low && v <= high) return;
    const int fixed = std::clamp(v, low, high);
    engine::Log::Error(std::string("Shop: stored \"") + key + "\" = " + std::to_string(v) + " is out of range [" +
                       std::to_string(low) + ", " + std::to_string(high) + "]; using " + std::to_string(fixed));
    value.Value(fixed);
}

// Schemes that fit the owned bits of an int.
int SchemeCount(const EconomySettings& settings) { return std::clamp(settings.SchemeCount(), 0, 31); }

// One bit per scheme: 4 schemes give (1 << 4) - 1 = 15. For 31 schemes the shift would reach the
// sign bit, so INT_MAX, which has exactly the 31 low bits set, is returned directly.
int AllSchemes(const EconomySettings& settings)
{
    const int count = SchemeCount(settings);
    return count >= 31 ? INT_MAX : (1 << count) - 1;
}

// Drops the bits of schemes the settings do not have and adds bit 0, so scheme 0 is owned even
// when nothing is stored. With 4 schemes a stored 4 reads as 5: schemes 0 and 2.
int OwnedMask(const EconomySettings& settings) { return (Saves::CrowdColorsOwned().Value() & AllSchemes(settings)) | 1; }

// Takes the price and gives the item in one commit of the store: each value saves on its
// own, the batch holds those saves until both are written.
void Pay(int price, PrefsInt& item, int newValue)
{
    engine::PreferenceStore::Batch batch(engine::PreferenceStore::Instance());
    // Callers have already compared the balance with the price, so this cannot go below zero.
    Saves::SoftCurrency().Value(Saves::SoftCurrency().Value() - price);
    if (Fault()) Fault()();
    item.Value(newValue);
    batch.Commit();
}

}  // namespace

void Shop::ClampStoredValues(const EconomySettings& settings)
{
    Clamp(Saves::SoftCurrency(), "SoftCurrency", 0, INT_MAX);
    // The upper bound is the length of the price table, so shortening a table also lowers stored
    // levels above it.
    for (Upgrade u : {Upgrade::StartingCrowd, Upgrade::Income}) Clamp(Stored(u), NameOf(u), 0, settings.MaxLevel(u));
    Clamp(Saves::CrowdColorsOwned(), "CrowdColorsOwned", 0, AllSchemes(settings));
    Clamp(Saves::CrowdColor(), "CrowdColor", 0, std::max(SchemeCount(settings) - 1, 0));
    // Read after the clamp above, which keeps the shift below between 0 and 30. A number in range
    // may still name a scheme that was never bought, hence the second check.
    const int chosen = Saves::CrowdColor().Value();
    if ((OwnedMask(settings) & (1 << chosen)) == 0) {
        engine::Log::Error("Shop: stored \"CrowdColor\" = " + std::to_string(chosen) +
                           " names a scheme that was not bought; using 0");
        Saves::CrowdColor().Value(0);
    }
}

int Shop::Level(const EconomySettings& settings, Upgrade upgrade)
{
    ClampStoredValues(settings);
    return Stored(upgrade).Value();
}

int Shop::NextPrice(const EconomySettings& settings, Upgrade upgrade)
{
    return settings.NextPrice(upgrade, Level(settings, upgrade));
}

bool Shop::CanBuy(const EconomySettings& settings, Upgrade upgrade)
{
    const int price = NextPrice(settings, upgrade);
    return price >= 0 && Saves::SoftCurrency().Value() >= price;
}

Shop::Result Shop::Buy(const EconomySettings& settings, Upgrade upgrade)
{
    const int level = Level(settings, upgrade);
    const int price = settings.NextPrice(upgrade, level);
    // Must come before the balance check: -1 marks the maximum and is not a price, and any balance
    // would seem to cover it.
    if (price < 0) return Result::MaxLevel;
    if (Saves::SoftCurrency().Value() < price) return Result::NotEnoughCoins;
    Pay(price, Stored(upgrade), level + 1);
    return Result::Bought;
}

bool Shop::OwnsScheme(const EconomySettings& settings, int scheme)
{
    ClampStoredValues(settings);
    if (scheme < 0 || scheme >= SchemeCount(settings)) return false;
    return (OwnedMask(settings) & (1 << scheme)) != 0;
}

int Shop::ChosenScheme(const EconomySettings& settings)
{
    ClampStoredValues(settings);
    return Saves::CrowdColor().Value();
}

Shop::Result Shop::BuyScheme(const EconomySettings& settings, int scheme)
{
    ClampStoredValues(settings);
    if (scheme < 0 || scheme >= SchemeCount(settings)) return Result::Unknown;
    if (OwnsScheme(settings, scheme)) return Result::MaxLevel;
    const int price = std::max(0, settings.SchemePrice(scheme));
    if (Saves::SoftCurrency().Value() < price) return Result::NotEnoughCoins;
    {
        // Pay opens its own batch inside this one; the outer batch brings the choice of the scheme
        // into the same commit.
        engine::PreferenceStore::Batch batch(engine::PreferenceStore::Instance());
        Pay(price, Saves::CrowdColorsOwned(), OwnedMask(settings) | (1 << scheme));
        Saves::CrowdColor().Value(scheme);
        batch.Commit();
    }
    return Result::Bought;
}

bool Shop::ChooseScheme(const EconomySettings& settings, int scheme)
{
    if (!OwnsScheme(settings, scheme)) return false;
    Saves::CrowdColor().Value(scheme);
    return true;
}

int Shop::BuyAffordable(const EconomySettings& settings)
{
    int bought = 0;
    // Each pass reads the balance and prices again, since the last purchase changed them. With 100
    // coins and prices of 40, 50 and 70, it pays 40, then 50, and stops at 10 coins if no next
    // level costs 10 or less.
    for (;;) {
        const int coins = Saves::SoftCurrency().Value();
        int bestPrice = INT_MAX;
        std::function<Result()> best;
        for (Upgrade u : {Upgrade::StartingCrowd, Upgrade::Income}) {
            const int price = NextPrice(settings, u);
            // The strict comparison keeps the first of equal prices, so upgrades go before
            // schemes.
            if (price >= 0 && price <= coins && price < bestPrice) {
                bestPrice = price;
                best = [&settings, u] { return Buy(settings, u); };
            }
        }
        // Starts at 1 because scheme 0 is owned from the start.
        for (int scheme = 1; scheme < SchemeCount(settings); ++scheme) {
            const int price = std::max(0, settings.SchemePrice(scheme));
            if (!OwnsScheme(settings, scheme) && price <= coins && price < bestPrice) {
                bestPrice = price;
                best = [&settings, scheme] { return BuyScheme(settings, scheme); };
            }
        }
        // A refused purchase also ends the loop; trying it again with nothing changed would never
        // finish.
        if (!best || best() != Result::Bought) return bought;
        ++bought;
    }
}

int Shop::StartingCrowdBonus(const EconomySettings& settings)
{
    return Level(settings, Upgrade::StartingCrowd) * std::max(settings.MembersPerLevel(), 0);
}

int Shop::Reward(const EconomySettings& settings, int level, int members)
{
    return settings.Reward(level, members, Level(settings, Upgrade::Income));
}

void Shop::Credit(int amount)
{
    PrefsInt& coins = Saves::SoftCurrency();
    // Added in long long so that the sum cannot overflow before it is clamped. A negative amount
    // takes the balance down to 0 at the lowest.
    const long long sum = static_cast<long long>(coins.Value()) + amount;
    coins.Value(static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX)));
}

void Shop::FaultBetweenWritesForTests(std::function<void()> fault) { Fault() = std::move(fault); }
