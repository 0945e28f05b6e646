/*
 * Averages recent frame times into a rate and writes it to a text label through a settable
 * pattern. Update records a time on every call, but rebuilds the text only once _updatesLeft has
 * run down to 0. Format writes into the caller's string, which lets Update reuse the storage of
 * _label.
 */
#include "debug/FPSCounter.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"

namespace DebugPanel {

void FPSCounter::Reflect(engine::FieldList<FPSCounter>& f)
{
    f.Field("framesBufferShort", &FPSCounter::framesBufferShort)
        .Field("updateEvery", &FPSCounter::updateEvery)
        .Field("counter", &FPSCounter::counter)
        .Field("formattedString", &FPSCounter::formattedString);
}

void FPSCounter::Format(const std::string& pattern, float rate, std::string& out)
{
    // "{0:##}": whole number, halves away from zero, and no digit at all for zero.
    char digits[32] = "";
    // An infinite or NaN rate counts as 0 and so leaves the number blank; 59.6 prints as 60, 0.4
    // as nothing.
    const double rounded = std::isfinite(rate) ? std::round(static_cast<double>(rate)) : 0.0;
    if (rounded != 0.0) std::snprintf(digits, sizeof digits, "%.0f", rounded);
    out.assign(pattern);
    static constexpr const char* TOKEN = "{value}";
    for (std::size_t at = out.find(TOKEN); at != std::string::npos; at = out.find(TOKEN, at)) {
        // 7 is the length of TOKEN and must change with it.
        out.replace(at, 7, digits);
        at += std::char_traits<char>::length(digits);
    }
}

void FPSCounter::Awake()
{
    framesShort.reserve(static_cast<std::size_t>(framesBufferShort > 0 ? framesBufferShort : 0) + 1);
    _label.reserve(formattedString.size() + 16);
}

void FPSCounter::Update()
{
    framesShort.push_back(engine::Time::UnscaledDeltaTime());
    while (static_cast<int>(framesShort.size()) > framesBufferShort) framesShort.erase(framesShort.begin());
    if (_updatesLeft > 0) {
        --_updatesLeft;
        return;
    }
    float sum = 0.0f;
    for (float t : framesShort) sum += t;
    const float rate = sum > 0.0f ? static_cast<float>(framesShort.size()) / sum : 0.0f;
    Format(formattedString, rate, _label);
    if (engine::Text* text = counter.Get()) text->SetText(_label);
    // With updateEvery at 3 this gives 2: two calls return early and the third rewrites the label.
    _updatesLeft = updateEvery - 1;
}

}  // namespace DebugPanel

THRONG_REGISTER_COMPONENT(DebugPanel::FPSCounter, "FPSCounter")
