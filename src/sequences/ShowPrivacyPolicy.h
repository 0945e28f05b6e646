#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// The consent gate: with Saves::PrivacyPolicy() at 1 it waits one frame; otherwise it holds
/// the run until that value is assigned 1 (tested once per frame). The "Accept GDPR" record
/// goes to the analytics SDK as "Waiting" when the wait starts and "Accepted" when it ends.
class ShowPrivacyPolicy final : public ISequence {
    THRONG_SEQUENCE(ShowPrivacyPolicy)
public:
    /// Analytics event name of the consent record.
    static constexpr const char* EVENT_NAME = "privacy_policy";
    /// Key of the consent record.
    static constexpr const char* RECORD_KEY = "Accept GDPR";

    void Init() override {}
    engine::Routine Do() override;
};
