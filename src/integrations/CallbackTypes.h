#pragma once

namespace Modules::Mediation {

/// The kinds of callback an ad network reports.
enum class CallbackTypes : int {
    RewardedOpened = 0,
    RewardedClosed = 1,
    RewardedEnded = 2,
    RewardedReward = 3,
    RewardedShowFailed = 4,
    RewardedAvailable = 5,
    RewardedNotAvailable = 6,
    InterstitialOpened = 7,
    InterstitialClosed = 8,
    InterstitialEnded = 9,
};

}  // namespace Modules::Mediation
