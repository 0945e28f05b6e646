#include "engine/anim/SharedPoses.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Compute caps the run blend at 1.5 and reads the dead blend over 0..1.
constexpr float RUN_CAP = 1.5f;

int Steps(float value, float cap, int perUnit)
{
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, cap) * static_cast<float>(perUnit)));
}
}  // namespace

const HumanoidPose& SharedPoses::Get(HumanoidMotion motion, float phase, float blendRun, float blendDead)
{
    const int p = static_cast<int>(std::floor((phase - std::floor(phase)) * SharedPoses::PHASE_STEPS)) % PHASE_STEPS;
    const int r = Steps(blendRun, RUN_CAP, BLEND_STEPS);
    const int d = Steps(blendDead, 1.0f, BLEND_STEPS);
    const std::uint32_t key = (static_cast<std::uint32_t>(motion) << 24) | (static_cast<std::uint32_t>(p) << 16) |
                              (static_cast<std::uint32_t>(r) << 8) | static_cast<std::uint32_t>(d);
    auto found = _poses.find(key);
    if (found != _poses.end()) return found->second;
    if (_poses.size() >= CAPACITY) _poses.clear();
    const float step = 1.0f / static_cast<float>(BLEND_STEPS);
    const HumanoidPose pose = HumanoidPose::Compute(motion, static_cast<float>(p) / static_cast<float>(PHASE_STEPS),
                                                    static_cast<float>(r) * step, static_cast<float>(d) * step);
    return _poses.emplace(key, pose).first->second;
}

}  // namespace engine
