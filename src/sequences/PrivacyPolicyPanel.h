#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// The consent prompt on the boot scene's canvas: hidden from its first frame once the
/// player has accepted, otherwise shown until its ACCEPT button calls OnAccept.
class PrivacyPolicyPanel final : public engine::Component {
    THRONG_COMPONENT(PrivacyPolicyPanel)
public:
    void Awake() override;
    /// Records the consent (Saves::PrivacyPolicy() = 1) and hides the panel.
    void OnAccept();
};
