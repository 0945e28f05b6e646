#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/anim/HumanoidPose.h"

namespace engine {

/// Poses of the procedural character shared between far animators: the phase, run and dead
/// blends are rounded to a few steps, and each rounded pose is worked out once and kept.
/// A pose depends on those inputs only, so a kept one never goes stale.
class SharedPoses {
public:
    static constexpr int PHASE_STEPS = 32;  // per cycle
    static constexpr int BLEND_STEPS = 16;  // per unit of blend
    /// Kept poses beyond this many are dropped all at once (a crowd uses a few hundred).
    static constexpr std::size_t CAPACITY = 4096;

    /// HumanoidPose::Compute of the rounded inputs.
    const HumanoidPose& Get(HumanoidMotion motion, float phase, float blendRun, float blendDead);
    std::size_t Size() const { return _poses.size(); }

private:
    std::unordered_map<std::uint32_t, HumanoidPose> _poses;
};

}  // namespace engine
