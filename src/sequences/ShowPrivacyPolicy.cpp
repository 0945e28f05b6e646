/*
 * Lets the run pass without any analytics event when consent is already recorded. Otherwise it
 * brackets the wait with two events; the wait ends after PrivacyPolicyPanel::OnAccept, or other
 * code, assigns 1.
 */
#include "sequences/ShowPrivacyPolicy.h"

#include "engine/analytics/Analytics.h"
#include "engine/assets/FieldList.h"
#include "saves/Saves.h"
#include "sequences/SequenceRegistry.h"

void ShowPrivacyPolicy::Reflect(engine::FieldList<ShowPrivacyPolicy>&) {}

engine::Routine ShowPrivacyPolicy::Do()
{
    using Modules::Saves::Saves;
    if (Saves::PrivacyPolicy().Value() == 1) {
        co_await engine::NextFrame{};
        co_return;
    }
    engine::Analytics::LogEvent(EVENT_NAME, {{RECORD_KEY, "Waiting"}});
    // Reads the cached value: consent counts only when assigned through PrivacyPolicy().
    auto accepted = [] { return Saves::PrivacyPolicy().Value() == 1; };
    co_await engine::WaitUntil{accepted};
    engine::Analytics::LogEvent(EVENT_NAME, {{RECORD_KEY, "Accepted"}});
}

THRONG_REGISTER_SEQUENCE(ShowPrivacyPolicy)
