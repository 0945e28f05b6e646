#include "sequences/FadeAlpha.h"

#include <algorithm>

#include "engine/core/Time.h"

engine::Routine FadeAlpha(float start, float end, float time, std::function<void(float)> write, bool writeEndAfter)
{
    float t = 0.0f;
    while (t <= time) {
        t += engine::Time::DeltaTime();
        // time 0 divides to +inf, which the clamp turns into the end value.
        const float c = std::clamp(t / time, 0.0f, 1.0f);
        write(start + (end - start) * c);
        co_await engine::EndOfFrame{};
    }
    if (writeEndAfter) write(end);
    co_await engine::NextFrame{};
}
