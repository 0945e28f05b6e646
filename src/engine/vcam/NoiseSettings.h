#pragma once

#include <nlohmann/json.hpp>

#include "engine/assets/FieldCodec.h"
#include "engine/math/MathTypes.h"

namespace engine {

/// The noise stage of a virtual camera: a smooth Perlin shake added to the camera's output
/// (never to the virtual camera's own transform). The profile says what a gain of 1 looks
/// like; the gains scale it. The default profile is a short handheld jolt that is silent
/// until amplitudeGain is raised (the camera shake sets it and lets it decay).
struct NoiseSettings {
    /// Multiplies every amplitude; 0 means no shake at all.
    float amplitudeGain = 0.0f;
    /// Multiplies the speed of the noise.
    float frequencyGain = 1.0f;
    /// Peak offsets at gain 1 along the camera's own x, y, z axes, units.
    Vector3 positionAmplitude{0.04f, 0.04f, 0.02f};
    /// Peak turns at gain 1 about the camera's own x (pitch), y (yaw), z (roll), degrees.
    Vector3 rotationAmplitude{0.4f, 0.4f, 0.2f};
    /// Noise features per second at frequency gain 1.
    float frequency = 8.0f;

    /// The shake at noise time seconds (the camera's noise clock, which runs at
    /// frequencyGain): a position offset in camera space and Euler degrees.
    void Evaluate(float time, Vector3& position, Vector3& rotationDegrees) const;
};

/// JSON: {"amplitudeGain": 0, "frequencyGain": 1, "positionAmplitude": [x, y, z],
///        "rotationAmplitude": [x, y, z], "frequency": 8}, every key optional.
template <> struct FieldCodec<NoiseSettings> {
    static bool Read(const nlohmann::json& j, NoiseSettings& v, LoadContext& ctx);
    static nlohmann::json Write(const NoiseSettings& v, SaveContext& ctx);
};

}  // namespace engine
