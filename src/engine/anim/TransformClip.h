#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/KeyframeCurve.h"
#include "engine/assets/LoadContext.h"

namespace engine {

/// Which local value of a transform a curve drives.
enum class ClipProperty {
    Position,  // local position, units
    Rotation,  // local rotation as Euler degrees (Z, then X, then Y), interpolated per angle
    Scale,     // local scale
};

/// Keys for one property of one child, named by its path below the animator's object
/// ("" is the animator's own object, "Arm/Glove" a grandchild).
struct TransformCurve {
    std::string path;
    ClipProperty property = ClipProperty::Position;
    Vector3Curve curve;
};

/// Keys for a named float that the animator exposes through Animator::GetFloat (an
/// animator parameter of that name, or an animated value of its own).
struct FloatChannel {
    std::string name;
    FloatCurve curve;
};

/// A keyframed animation of child transforms (the saw's sweep, the glove's punch, the
/// bridge rising) and of named floats. Shared by reference between animators.
///
/// JSON (in a controller's "clips" or as its own asset file):
///   {"length": 2, "loop": true, "interpolation": "smooth",
///    "curves": [{"path": "Blade", "property": "rotation",
///                "keys": [[0, [0, 0, 0]], [2, [0, 360, 0]]], "interpolation": "linear"}],
///    "floats": [{"name": "blinkFX", "keys": [[0, 0], [0.5, 1], [1, 0]]}]}
/// "length" defaults to the last key's time; "interpolation" (linear, smooth, step) to linear
/// and may be set per curve.
class TransformClip {
public:
    /// Name for messages (the clip's key in its controller, or its asset path).
    std::string name;
    /// Duration of one cycle in seconds (> 0).
    float length = 1.0f;
    /// Whether a state playing this clip wraps around (otherwise it holds its last frame).
    bool loop = true;
    std::vector<TransformCurve> curves;
    std::vector<FloatChannel> floats;

    /// Builds a clip from JSON; nullptr (errors in ctx) when malformed.
    static std::shared_ptr<TransformClip> FromJson(const nlohmann::json& json, LoadContext& ctx);
};

}  // namespace engine
