#pragma once

#include <functional>

#include "ui/shop/EconomySettings.h"

/// The shop's rules over the persisted coins and upgrades (Saves): what a level costs, who
/// can pay, and purchases that take the coins and give the item in one commit of the
/// preference store. Stored values out of range are reported and clamped before use.
/// Main thread only.
class Shop {
public:
    enum class Result {
        Bought,          ///< coins taken, item given, both saved in one commit
        NotEnoughCoins,  ///< nothing changed
        MaxLevel,        ///< the upgrade is at its top level, or the scheme is owned already
        Unknown,         ///< no such scheme
    };

    Shop() = delete;

    /// The stored level of an upgrade, clamped to [0, MaxLevel].
    static int Level(const EconomySettings& settings, Upgrade upgrade);
    /// Price of the upgrade's next level, -1 at its maximum.
    static int NextPrice(const EconomySettings& settings, Upgrade upgrade);
    /// Whether the balance pays the next level (false at the maximum).
    static bool CanBuy(const EconomySettings& settings, Upgrade upgrade);
    /// Buys the next level: the price leaves the balance and the level goes up together.
    static Result Buy(const EconomySettings& settings, Upgrade upgrade);

    /// Whether colour scheme `scheme` is owned (scheme 0 always is).
    static bool OwnsScheme(const EconomySettings& settings, int scheme);
    /// The chosen colour scheme: an owned one, 0 otherwise.
    static int ChosenScheme(const EconomySettings& settings);
    /// Buys a scheme (once) and chooses it, in one commit.
    static Result BuyScheme(const EconomySettings& settings, int scheme);
    /// Chooses an owned scheme; false (nothing changed) for one not owned.
    static bool ChooseScheme(const EconomySettings& settings, int scheme);

    /// What a thrifty player does between runs: buys the cheapest upgrade level or colour
    /// scheme the balance pays, again and again until none is affordable (a bought scheme
    /// is chosen). Returns the number of purchases.
    static int BuyAffordable(const EconomySettings& settings);

    /// Members the starting-crowd upgrade adds to a run.
    static int StartingCrowdBonus(const EconomySettings& settings);
    /// A win's coins with the income upgrade applied.
    static int Reward(const EconomySettings& settings, int level, int members);
    /// Adds coins to the balance, stopping at the largest int instead of wrapping.
    static void Credit(int amount);

    /// Reports (one error line per value) and rewrites stored values out of range: a
    /// negative balance, an upgrade level below 0 or above its maximum, an unknown or
    /// unowned chosen scheme. Every other call runs it first; it is cheap when all is well.
    static void ClampStoredValues(const EconomySettings& settings);

    /// For tests: runs between the purchase's two writes (a kill or crash lands there).
    static void FaultBetweenWritesForTests(std::function<void()> fault);
};
