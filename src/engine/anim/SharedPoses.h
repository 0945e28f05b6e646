#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/anim/HumanoidPose.h"

namespace engine {

/// Poses of the procedural character shared between far animators: the phase, run and dead
/// blends are rounded to a few steps, and each rounded pose is worked out once and kept.
/// A pose depends on those inputs only, so a kept one never goes stale.
class SharedPoses {
public:
    static constexpr int PHASE_STEPS = 32;  // per cycle
    static constexpr int BLEND_STEPS = 16;  // per unit of blend

    /// HumanoidPose::Compute of the rounded inputs.
    const HumanoidPose& Get(HumanoidMotion motion, float phase, float blendRun, float blendDead);
    /// Poses worked out and kept so far.
    std::size_t Size() const { return _size; }

private:
    // Every rounded pose has a fixed place, filled when first asked for: only the run reads
    // the run blend and only the dead motion the dead blend, so there are a few hundred.
    std::vector<HumanoidPose> _poses;
    std::vector<std::uint8_t> _known;
    std::size_t _size = 0;
    HumanoidPose _odd;  // a motion out of range: worked out each time
};

}  // namespace engine
