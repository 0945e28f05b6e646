/*
 * Rounds the inputs of a pose to a grid and looks the result up in a flat table, calling
 * HumanoidPose::Compute the first time a place is asked for. The table gets its full size once, so
 * returned references into it stay good for the life of the object. Get changes members without a
 * lock, so calls on one object must not overlap.
 */
#include "engine/anim/SharedPoses.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Compute caps the run blend at 1.5 and reads the dead blend over 0..1.
constexpr float RUN_CAP = 1.5f;
constexpr int RUN_SLOTS = static_cast<int>(RUN_CAP * SharedPoses::BLEND_STEPS) + 1;
constexpr int DEAD_SLOTS = SharedPoses::BLEND_STEPS + 1;
// Relies on Dead being the last motion of the enum.
constexpr int MOTIONS = static_cast<int>(HumanoidMotion::Dead) + 1;

// Rounds to the nearest step after clamping: 0.7 at 16 per unit is 11.2, so step 11, which stands
// for 0.6875.
int Steps(float value, float cap, int perUnit)
{
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, cap) * static_cast<float>(perUnit)));
}

// Blend slots of a motion: the ones it reads.
int Slots(HumanoidMotion m) { return m == HumanoidMotion::Run ? RUN_SLOTS : (m == HumanoidMotion::Dead ? DEAD_SLOTS : 1); }

// Run starts at 64 and Fight at 64 + 32 * 25 = 864. Passing MOTIONS gives the size of the whole
// table, 1504.
int First(HumanoidMotion motion)
{
    int first = 0;
    for (int m = 0; m < static_cast<int>(motion); ++m) first += SharedPoses::PHASE_STEPS * Slots(static_cast<HumanoidMotion>(m));
    return first;
}
}  // namespace

const HumanoidPose& SharedPoses::Get(HumanoidMotion motion, float phase, float blendRun, float blendDead)
{
    // Phases round down. The remainder sends a fraction that rounded up to 1 back to step 0.
    const int p = static_cast<int>(std::floor((phase - std::floor(phase)) * SharedPoses::PHASE_STEPS)) % PHASE_STEPS;
    const int r = Steps(blendRun, RUN_CAP, BLEND_STEPS);
    const int d = Steps(blendDead, 1.0f, BLEND_STEPS);
    const float step = 1.0f / static_cast<float>(BLEND_STEPS);
    const int m = static_cast<int>(motion);
    if (m < 0 || m >= MOTIONS || p < 0 || p >= PHASE_STEPS || r < 0 || r >= RUN_SLOTS || d < 0 || d >= DEAD_SLOTS) {
        // The next call that lands here overwrites this pose, so its reference is short-lived.
        _odd = HumanoidPose::Compute(motion, static_cast<float>(p) / static_cast<float>(PHASE_STEPS),
                                     static_cast<float>(r) * step, static_cast<float>(d) * step);
        return _odd;
    }
    if (_poses.empty()) {
        const std::size_t all = static_cast<std::size_t>(First(static_cast<HumanoidMotion>(MOTIONS)));
        _poses.resize(all);
        _known.assign(all, 0);
    }
    // The blends a motion does not read are left out of its place (and given as 0).
    const int blend = motion == HumanoidMotion::Run ? r : (motion == HumanoidMotion::Dead ? d : 0);
    // Run at phase 0.25 and blend 1 has p = 8 and blend = 16: 64 + 8 * 25 + 16 = 280.
    const auto at = static_cast<std::size_t>(First(motion) + p * Slots(motion) + blend);
    if (_known[at] == 0) {
        HumanoidPose::Compute(motion, static_cast<float>(p) / static_cast<float>(PHASE_STEPS),
                              motion == HumanoidMotion::Run ? static_cast<float>(r) * step : 0.0f,
                              motion == HumanoidMotion::Dead ? static_cast<float>(d) * step : 0.0f, _poses[at]);
        _known[at] = 1;
        ++_size;
    }
    return _poses[at];
}

}  // namespace engine
