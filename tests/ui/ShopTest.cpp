/*
 * Checks the economy from three sides: the reward arithmetic, the purchases with the values they
 * save, and the shop panel that shows them. The rule tests use a small price list parsed from
 * JSON, so their sums can be followed by hand, while the screen test uses the shipped settings.
 * Restart reopens the saves from disk, so the checks after it see what was really written. The
 * kill tests fork a child that shops in the same data folder, end it with SIGKILL, and have the
 * parent reopen the store and compare coins with upgrades.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEventSystem.h"
#include "saves/FreshPrefs.h"
#include "ui/ScreenTest.h"
#include "ui/shop/EconomySettings.h"
#include "ui/shop/Shop.h"
#include "ui/shop/ShopItem.h"

using Modules::Saves::Saves;

namespace {

// Fills the settings through the registered type information, so the keys are the field names used
// in asset files. The checks are EXPECTs because the function returns a value, hence the separate
// null test before info is used.
EconomySettings SettingsFrom(const std::string& json)
{
    EconomySettings s;
    engine::LoadContext ctx("test");
    const engine::TypeInfo* info = engine::ComponentRegistry::Instance().Find(typeid(EconomySettings));
    EXPECT_NE(info, nullptr);
    if (info != nullptr) EXPECT_TRUE(info->ReadFields(&s, nlohmann::json::parse(json), ctx)) << ctx.ErrorText();
    return s;
}

// Three priced levels of each upgrade and two colour schemes besides the crowd's own.
const char* SMALL_SHOP = R"({"_baseByLevel": [10, 12, 15], "_baseGrowth": 2, "_coinsPerMember": 1, "_incomeShare": 0.1,
    "_startCrowdPrices": [50, 100, 200], "_startCrowdMembers": 3, "_incomePrices": [40, 80, 160],
    "_schemeNames": ["BLUE", "PURPLE", "GOLD"], "_schemeBodies": ["#0000FF", "#800080", "#FFD700"],
    "_schemeAccents": ["#000080", "#400040", "#806000"], "_schemePrices": [0, 70, 300]})";

// income is the level of the income upgrade, not an amount of coins.
struct RewardRow {
    const char* what;
    int level, members, income, coins;
};

}  // namespace

TEST(Reward, FollowsTheLevelTableTheCrowdAndTheIncomeUpgrade)
{
    const EconomySettings s = SettingsFrom(SMALL_SHOP);
    // The base comes from the table, and past its end it grows by 2 a level: level 5 pays 15 + 2 *
    // 2 = 19. Members are added before the income share is applied: (12 + 5) * 1.2 = 20.4 pays 20.
    // In the 45-member row 60 * 1.3 is exactly 78, so a rounding error just below it would show up
    // as 77.
    const RewardRow rows[] = {
        {"level 1, nobody home", 1, 0, 0, 10},
        {"table entry", 2, 0, 0, 12},
        {"last table entry", 3, 0, 0, 15},
        {"past the table, growth per level", 5, 0, 0, 19},
        {"one coin a member", 1, 25, 0, 35},
        {"income +20% rounds down", 2, 5, 2, 20},
        {"income on a bigger crowd", 3, 45, 3, 78},
        {"a level below 1 pays level 1", 0, 0, 0, 10},
        {"a negative crowd counts as none", 1, -4, 0, 10},
    };
    for (const RewardRow& r : rows) {
        EXPECT_EQ(s.Reward(r.level, r.members, r.income), r.coins) << r.what;
    }
}

TEST(Reward, WithoutAnAmountPerMemberTheCrowdDoesNotCount)
{
    // With no table and no growth given, each level pays the default.
    const EconomySettings flat = SettingsFrom(R"({"_baseDefault": 10, "_coinsPerMember": 0})");
    for (int members : {0, 4, 50}) EXPECT_EQ(flat.Reward(7, members, 0), 10) << members;
    EXPECT_EQ(flat.Reward(1000000, 0, 0), 10);
    // Level 5 lies four past the single table entry, so the sum would be 10,000,000,000, far
    // beyond what an int holds.
    const EconomySettings huge = SettingsFrom(R"({"_baseByLevel": [2000000000], "_baseGrowth": 2000000000})");
    EXPECT_EQ(huge.Reward(5, 0, 0), INT_MAX) << "saturates instead of wrapping";
}

TEST(Reward, TheShippedTableKeepsTheOldFirstReward)
{
    auto s = engine::Assets::Load<EconomySettings>("settings/economy.json");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->BaseReward(1), 10);
    // Only the order is checked, so the later levels can be retuned without touching this test.
    EXPECT_GT(s->BaseReward(40), s->BaseReward(20)) << "generated levels pay more";
    EXPECT_EQ(s->SchemeCount(), 4);
}

// Each test gets its own settings and a fresh store.
class ShopRules : public FreshPrefs {
protected:
    EconomySettings s = SettingsFrom(SMALL_SHOP);
};

struct BuyRow {
    const char* what;
    int coins, level;
    Shop::Result result;
    int coinsAfter, levelAfter;
};

TEST_F(ShopRules, BuyingTakesThePriceAndRaisesTheLevelOrChangesNothing)
{
    // The price depends on the level already held: going from 1 to 2 costs 100, so 150 coins leave
    // 50. Three prices make level 3 the top, where even 1000 coins buy nothing.
    const BuyRow rows[] = {
        {"one coin short", 49, 0, Shop::Result::NotEnoughCoins, 49, 0},
        {"exactly enough", 50, 0, Shop::Result::Bought, 0, 1},
        {"the next level costs more", 150, 1, Shop::Result::Bought, 50, 2},
        {"the top level", 1000, 3, Shop::Result::MaxLevel, 1000, 3},
    };
    for (const BuyRow& r : rows) {
        Saves::SoftCurrency().Value(r.coins);
        Saves::UpgradeStartingCrowd().Value(r.level);
        EXPECT_EQ(Shop::Buy(s, Upgrade::StartingCrowd), r.result) << r.what;
        Restart();  // what is on disk is what counts
        EXPECT_EQ(Saves::SoftCurrency().Value(), r.coinsAfter) << r.what;
        EXPECT_EQ(Saves::UpgradeStartingCrowd().Value(), r.levelAfter) << r.what;
        // The other upgrade must stay as it was.
        EXPECT_EQ(Saves::UpgradeIncome().Value(), 0) << r.what;
    }
    Saves::UpgradeStartingCrowd().Value(2);
    // Two levels of 3 members each.
    EXPECT_EQ(Shop::StartingCrowdBonus(s), 6);
    Saves::UpgradeIncome().Value(2);
    // The income level comes from the saves here: (10 + 10) * 1.2 = 24.
    EXPECT_EQ(Shop::Reward(s, 1, 10), 24);
}

TEST_F(ShopRules, ASchemeIsBoughtOnceChosenAtOnceAndChosenAgainForFree)
{
    // Scheme 0 is owned and in use with nothing stored at all.
    EXPECT_TRUE(Shop::OwnsScheme(s, 0));
    EXPECT_EQ(Shop::ChosenScheme(s), 0);
    // One coin short of the price of 70.
    Saves::SoftCurrency().Value(69);
    EXPECT_EQ(Shop::BuyScheme(s, 1), Shop::Result::NotEnoughCoins);
    EXPECT_FALSE(Shop::ChooseScheme(s, 1)) << "not owned";
    Saves::SoftCurrency().Value(100);
    EXPECT_EQ(Shop::BuyScheme(s, 1), Shop::Result::Bought);
    EXPECT_EQ(Shop::BuyScheme(s, 1), Shop::Result::MaxLevel) << "owned already";
    // Three schemes are numbered 0 to 2, so 3 does not exist.
    EXPECT_EQ(Shop::BuyScheme(s, 3), Shop::Result::Unknown);
    Restart();
    // 100 - 70: the refused second purchase took nothing.
    EXPECT_EQ(Saves::SoftCurrency().Value(), 30);
    EXPECT_EQ(Shop::ChosenScheme(s), 1);
    EXPECT_TRUE(Shop::ChooseScheme(s, 0));
    EXPECT_TRUE(Shop::ChooseScheme(s, 1));
    EXPECT_EQ(Saves::SoftCurrency().Value(), 30);
}

TEST_F(ShopRules, TheBotBuysTheCheapestUntilNothingIsAffordable)
{
    Saves::SoftCurrency().Value(200);
    // 40 (income 1), 50 (crowd 1), 70 (purple): 160 spent, 40 left, income 2 costs 80.
    EXPECT_EQ(Shop::BuyAffordable(s), 3);
    EXPECT_EQ(Saves::SoftCurrency().Value(), 40);
    EXPECT_EQ(Saves::UpgradeIncome().Value(), 1);
    EXPECT_EQ(Saves::UpgradeStartingCrowd().Value(), 1);
    EXPECT_EQ(Shop::ChosenScheme(s), 1);
    // The cheapest thing left is income level 2 at 80, more than the 40 coins remaining.
    EXPECT_EQ(Shop::BuyAffordable(s), 0);
}

struct ClampRow {
    const char* key;
    int stored, expected;
};

TEST_F(ShopRules, StoredValuesOutOfRangeAreReportedAndClamped)
{
    // Each limit comes from the small shop: three prices allow levels up to 3, and three schemes
    // allow owned bits up to 7 and a choice up to 2. The clamped 7 includes scheme 2, so the
    // clamped choice counts as owned.
    const ClampRow rows[] = {
        {"SoftCurrency", -25, 0},       {"UpgradeStartingCrowd", 9, 3}, {"UpgradeIncome", -1, 0},
        {"CrowdColorsOwned", 1 << 20, 7}, {"CrowdColor", 7, 2},
    };
    Store().SetInt("CrowdColorsOwned", 0b101);  // scheme 2 bought, so a stored choice of 2 stands
    for (const ClampRow& r : rows) Store().SetInt(r.key, r.stored);
    ASSERT_TRUE(Store().Save());
    Restart();
    engine::LogCapture log;
    // Asking for one upgrade's level is enough to have all five keys checked and reported.
    EXPECT_EQ(Shop::Level(s, Upgrade::StartingCrowd), 3);
    for (const ClampRow& r : rows) {
        EXPECT_TRUE(log.Contains(engine::LogType::Error, std::string("\"") + r.key + "\" = " + std::to_string(r.stored)))
            << r.key;
    }
    // Reopening shows that the corrected values reached the disk and not just memory.
    Restart();
    for (const ClampRow& r : rows) EXPECT_EQ(Store().GetInt(r.key), r.expected) << r.key << " is rewritten";
    log.Clear();
    Shop::ClampStoredValues(s);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << "values in range are left alone";
}

TEST_F(ShopRules, AChosenSchemeThatWasNeverBoughtFallsBackToTheCrowdsOwn)
{
    // The number is in range, so clamping alone would let it stand; it is the missing ownership
    // that sends the choice back to 0.
    Store().SetInt("CrowdColor", 2);
    ASSERT_TRUE(Store().Save());
    Restart();
    engine::LogCapture log;
    EXPECT_EQ(Shop::ChosenScheme(s), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "not bought"));
}

// --- the purchase against a kill -------------------------------------------------------

namespace {

// In a child process: opens the data folder's store, runs body, exits with its result
// (or dies inside it). Returns the child's wait status.
template <class F> int InChild(F body)
{
    // Buffered output would otherwise be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child drops the store it inherited from the parent's memory and opens its own from
        // disk. It leaves through _exit, which skips the parent's exit handlers and the rest of
        // the tests.
        engine::PreferenceStore::ResetInstance();
        Saves::ResetForTests();
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Adds the prices of the levels already bought: crowd level 2 cost 50 + 100 = 150.
int Spent(const EconomySettings& s, Upgrade u, int level)
{
    int sum = 0;
    for (int i = 0; i < level; ++i) sum += s.NextPrice(u, i);
    return sum;
}

}  // namespace

TEST_F(ShopRules, AKillBetweenTheTwoWritesLeavesNeither)
{
    Saves::SoftCurrency().Value(120);
    const int status = InChild([this] {
        // Set in the child's copy of memory, so the hook is gone with the child and cannot reach
        // the parent's later purchases.
        Shop::FaultBetweenWritesForTests([] { ::raise(SIGKILL); });
        Shop::Buy(s, Upgrade::Income);
        return 0;
    });
    // If the hook were not reached, the child would return 0 and exit normally, and the checks
    // below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child died inside the purchase";
    Restart();
    EXPECT_EQ(Saves::SoftCurrency().Value(), 120);
    EXPECT_EQ(Saves::UpgradeIncome().Value(), 0);

    // The same purchase without the fault goes through whole.
    const int done = InChild([this] { return Shop::Buy(s, Upgrade::Income) == Shop::Result::Bought ? 0 : 1; });
    ASSERT_TRUE(WIFEXITED(done) && WEXITSTATUS(done) == 0);
    Restart();
    // 120 less the 40 for the first income level.
    EXPECT_EQ(Saves::SoftCurrency().Value(), 80);
    EXPECT_EQ(Saves::UpgradeIncome().Value(), 1);
}

TEST_F(ShopRules, KillsAtRandomMomentsOfAShoppingSpreeNeverPutCoinsAndUpgradesOutOfStep)
{
    // The child buys everything, then sells it all back in one commit, forever; at every
    // moment the coins plus what the levels and schemes cost add up to the same sum.
    const int total = Spent(s, Upgrade::StartingCrowd, 3) + Spent(s, Upgrade::Income, 3) + 70 + 300;
    Saves::SoftCurrency().Value(total);
    // A fixed seed repeats the same delays, though where in the spree a kill lands still depends
    // on scheduling.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    int kills = 0;
    for (int i = 0; i < 200; ++i) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            engine::PreferenceStore::ResetInstance();
            Saves::ResetForTests();
            for (;;) {
                if (Shop::BuyAffordable(s) == 0) {
                    // The five writes must reach the disk together: a kill after the levels were
                    // cleared but before the coins came back would break the sum.
                    engine::PreferenceStore::Batch batch(engine::PreferenceStore::Instance());
                    Saves::UpgradeStartingCrowd().Value(0);
                    Saves::UpgradeIncome().Value(0);
                    Saves::CrowdColorsOwned().Value(0);
                    Saves::CrowdColor().Value(0);
                    Saves::SoftCurrency().Value(total);
                    batch.Commit();
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        kills += WIFSIGNALED(status) ? 1 : 0;
        // Reads what the killed child left behind. The next child carries on from that state, not
        // from a fresh one.
        Restart();
        const int coins = Saves::SoftCurrency().Value();
        const int crowd = Saves::UpgradeStartingCrowd().Value();
        const int income = Saves::UpgradeIncome().Value();
        const int owned = Saves::CrowdColorsOwned().Value();
        // Bit 1 stands for the scheme at 70 and bit 2 for the one at 300; bit 0 is the free scheme
        // and adds nothing.
        const int schemes = ((owned & 2) ? 70 : 0) + ((owned & 4) ? 300 : 0);
        ASSERT_EQ(coins + Spent(s, Upgrade::StartingCrowd, crowd) + Spent(s, Upgrade::Income, income) + schemes, total)
            << "after kill " << i << ": coins " << coins << ", crowd " << crowd << ", income " << income << ", schemes "
            << owned;
        // The sum alone would accept an overspent balance made up for by extra levels.
        ASSERT_GE(coins, 0);
    }
    // The child loops without end, so each one has to be ended by a signal; one that exited by
    // itself would be missing from the count.
    EXPECT_EQ(kills, 200);
}

// --- the shop screen -------------------------------------------------------------------

class ShopScreen : public ScreenTest {};

TEST_F(ShopScreen, RowsShowLevelAndPriceAndGreyOutWhatTheBalanceCannotPay)
{
    Saves::SoftCurrency().Value(100);
    engine::GameObject* shop = SpawnTemplate("templates/ui/shop_panel.json");
    ASSERT_NE(shop, nullptr);
    auto item = [&](const char* row) { return Find(shop, row)->GetComponent<ShopItem>(); };
    auto button = [&](const char* row) { return Find(shop, row)->GetComponent<engine::Button>(); };

    // Shipped prices: crowd 60, income 80, purple 150; the crowd's own scheme is in use.
    EXPECT_FALSE(item("StartingCrowd")->IsGreyed());
    EXPECT_TRUE(button("StartingCrowd")->IsInteractable());
    EXPECT_EQ(TextOf(shop, "StartingCrowd/PriceBox/Price"), "60");
    EXPECT_EQ(TextOf(shop, "StartingCrowd/Level"), "LV 0/8");
    EXPECT_FALSE(item("Income")->IsGreyed());
    EXPECT_TRUE(item("Scheme1")->IsGreyed());
    EXPECT_FALSE(button("Scheme1")->IsInteractable());
    EXPECT_EQ(TextOf(shop, "Scheme0/Price"), "IN USE");
    EXPECT_EQ(TextOf(shop, "Balance/Amount"), "100");

    ASSERT_TRUE(engine::UIEventSystem::Click(*button("StartingCrowd")));
    EXPECT_EQ(Saves::SoftCurrency().Value(), 40);
    // No frame is ticked after the click: the panel follows the saved values directly.
    EXPECT_EQ(TextOf(shop, "Balance/Amount"), "40");
    EXPECT_EQ(TextOf(shop, "StartingCrowd/Level"), "LV 1/8");
    EXPECT_EQ(TextOf(shop, "StartingCrowd/PriceBox/Price"), "120");
    // 40 coins are left and the next level costs 120.
    EXPECT_TRUE(item("StartingCrowd")->IsGreyed());
    EXPECT_TRUE(item("Income")->IsGreyed()) << "another row follows the balance too";
    EXPECT_FALSE(engine::UIEventSystem::Click(*button("Income"))) << "a grey row cannot be pressed";
    EXPECT_EQ(Saves::SoftCurrency().Value(), 40);

    // Plenty of coins, so the income row below cannot be bought because it is at its top level,
    // not because of the balance.
    Saves::SoftCurrency().Value(10000);
    Saves::UpgradeIncome().Value(5);
    EXPECT_EQ(TextOf(shop, "Income/PriceBox/Price"), "MAX");
    // Grey means too expensive. A finished upgrade keeps its normal look and still cannot be
    // pressed.
    EXPECT_FALSE(item("Income")->IsGreyed());
    EXPECT_FALSE(button("Income")->IsInteractable());
}
