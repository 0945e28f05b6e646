/*
 * Reads and writes the clock values held by the current World, looking that World up anew on each
 * call.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

namespace {
TimeState& State()
{
    // Without a current World, calls share this one state, which starts with the defaults and
    // keeps what the setters write.
    static TimeState fallback;
    World* w = World::Current();
    return w ? w->GetTime() : fallback;
}
}  // namespace

float Time::DeltaTime() { return State().deltaTime; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds)
{
    // A zero or negative step is ignored and the old one stays.
    if (seconds > 0.0f) State().fixedDeltaTime = seconds;
}
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::TimeScale() { return State().timeScale; }
// Negative scales become 0.
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0.0f ? 0.0f : scale; }
double Time::GetTime()
{
    const TimeState& s = State();
    return s.inFixedStep ? s.fixedTime : s.time;
}
double Time::UnscaledTime() { return State().unscaledTime; }
long long Time::FrameCount() { return State().frameCount; }
bool Time::InFixedTimeStep() { return State().inFixedStep; }
int Time::TargetFrameRate() { return State().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
float Time::MaximumDeltaTime() { return State().maximumDeltaTime; }

}  // namespace engine
