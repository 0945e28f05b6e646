#pragma once

#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "integrations/CallbackTypes.h"

namespace Modules::Mediation {

/// Base of a concrete advertising integration (none is wired in). The first one created
/// registers itself as Instance() for the rest of the process; a later one destroys its own
/// object at the end of the frame. Both are marked to survive scene loads.
class Advertising : public engine::Component {
public:
    /// To be invoked when an interstitial opens.
    std::function<void()> InterstitialAdOpened;
    /// To be invoked when an interstitial closes.
    std::function<void()> InterstitialAdClosed;
    /// To be invoked with the new availability of rewarded videos.
    std::function<void(bool)> RewardedVideoAvailabilityChanged;
    /// To be invoked when a rewarded video opens.
    std::function<void()> OnRewardedAdOpened;
    /// To be invoked when a rewarded video closes.
    std::function<void()> OnRewardedAdClosed;

    /// The registered integration, or nullptr.
    static Advertising* Instance() { return _instance.Get(); }

    /// Starts the ad network.
    virtual void Init() = 0;
    /// Whether a rewarded video can be shown now.
    virtual bool IsRewardedVideoAvailable() = 0;
    /// Shows a rewarded video for placementName; callback runs as the integration decides.
    virtual void ShowRewardedVideo(std::function<void()> callback, std::string placementName) = 0;
    /// Shows an interstitial.
    virtual void ShowInterstitial() = 0;
    /// Loads and shows the banner.
    virtual void LoadBanner() = 0;
    /// Sets the interstitial timer (its unit is the integration's).
    virtual void SetInterstitialTimer(int value) = 0;
    virtual int GetInterstitialTimer() = 0;
    /// Checks the network's set-up (a development aid).
    virtual void ValidateIntegration() = 0;
    /// Passes the player's consent on to the network.
    virtual void SetConsent(bool value) = 0;

    /// Registers the first integration created, destroys later ones; keeps the object across loads.
    void Awake() override;

protected:
    Advertising() = default;

    /// For subclasses: a banner was presented.
    std::function<void()> BannerPresented;
    /// For subclasses: the reward was earned.
    std::function<void()> RewardedVideoAdReward;

private:
    // A handle rather than a pointer: a destroyed integration reads as none.
    static engine::Ref<Advertising> _instance;

protected:
    /// For subclasses: a stored callback.
    static std::function<void()> _actionCallback;
    /// For subclasses: stored callbacks.
    static std::vector<std::function<void()>> _actionsCallback;
    /// For subclasses: ad-network callbacks waiting to be handled on the main thread.
    static std::queue<CallbackTypes> _callbacksToDispatch;
    /// For subclasses: whether the last rewarded video succeeded.
    bool _successRewardedVideo = false;
};

}  // namespace Modules::Mediation
