#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace Modules::Mediation {

/// What an advertising integration offers the game.
class IAdvertising {
public:
    virtual ~IAdvertising() = default;

    /// Starts the ad network.
    virtual void Init() = 0;
    /// Whether a rewarded video can be shown now.
    virtual bool IsRewardedVideoAvailable() = 0;
    /// Shows a rewarded video for placementName; callback runs as the integration decides.
    virtual void ShowRewardedVideo(std::function<void()> callback, std::string placementName) = 0;
    /// Shows an interstitial.
    virtual void ShowInterstitial() = 0;
    /// Sets the interstitial timer (its unit is the integration's).
    virtual void SetInterstitialTimer(int value) = 0;
    virtual int GetInterstitialTimer() = 0;
    /// Raised when an interstitial opens.
    virtual engine::Event<>& InterstitialAdOpened() = 0;
    /// Raised with the new availability of rewarded videos.
    virtual engine::Event<bool>& RewardedVideoAvailabilityChanged() = 0;
    /// Raised when an interstitial closes.
    virtual engine::Event<>& InterstitialAdClosed() = 0;
};

}  // namespace Modules::Mediation
