#pragma once

#include <algorithm>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

/// How a curve moves between two keys.
enum class CurveInterpolation {
    Linear,  // straight line between keys
    Smooth,  // cubic Hermite with Catmull-Rom slopes (flat at the first and last key)
    Step,    // holds each key's value until the next key
};

/// One key of a curve: a time in seconds and a value.
template <class V> struct Keyframe {
    float time = 0.0f;
    V value{};
};

/// A keyframed value over time (float or Vector3). Keys are kept sorted by time. Before the
/// first key the curve holds the first value, after the last key the last value.
template <class V> class KeyframeCurve {
public:
    KeyframeCurve() = default;
    explicit KeyframeCurve(std::vector<Keyframe<V>> keys, CurveInterpolation interpolation = CurveInterpolation::Linear)
        : _keys(std::move(keys)), _interpolation(interpolation)
    {
        std::stable_sort(_keys.begin(), _keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    }

    /// Inserts a key in time order (a key at an existing time goes after it).
    void AddKey(float time, const V& value)
    {
        auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                                   [](float t, const Keyframe<V>& k) { return t < k.time; });
        _keys.insert(it, Keyframe<V>{time, value});
    }
    const std::vector<Keyframe<V>>& Keys() const { return _keys; }
    bool Empty() const { return _keys.empty(); }
    CurveInterpolation Interpolation() const { return _interpolation; }
    void SetInterpolation(CurveInterpolation interpolation) { _interpolation = interpolation; }
    /// Time of the last key (0 for an empty curve), seconds.
    float EndTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

    /// Value at time seconds; V{} for an empty curve. Does not allocate.
    V Evaluate(float time) const
    {
        if (_keys.empty()) return V{};
        if (time <= _keys.front().time) return _keys.front().value;
        if (time >= _keys.back().time) return _keys.back().value;
        auto hi = std::upper_bound(_keys.begin(), _keys.end(), time,
                                   [](float t, const Keyframe<V>& k) { return t < k.time; });
        const std::size_t i1 = static_cast<std::size_t>(hi - _keys.begin());
        const std::size_t i0 = i1 - 1;
        const Keyframe<V>& a = _keys[i0];
        const Keyframe<V>& b = _keys[i1];
        const float span = b.time - a.time;
        if (span <= 0.0f) return b.value;
        const float u = (time - a.time) / span;
        switch (_interpolation) {
        case CurveInterpolation::Step:
            return a.value;
        case CurveInterpolation::Linear:
            return a.value + (b.value - a.value) * u;
        case CurveInterpolation::Smooth: {
            const V m0 = Slope(i0) * span;
            const V m1 = Slope(i1) * span;
            const float u2 = u * u;
            const float u3 = u2 * u;
            const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
            const float h10 = u3 - 2.0f * u2 + u;
            const float h01 = -2.0f * u3 + 3.0f * u2;
            const float h11 = u3 - u2;
            return a.value * h00 + m0 * h10 + b.value * h01 + m1 * h11;
        }
        }
        return a.value;
    }

private:
    // Catmull-Rom slope (value per second) at key i; the end keys are flat so that a clip
    // eases in and out of its first and last pose.
    V Slope(std::size_t i) const
    {
        if (i == 0 || i + 1 >= _keys.size()) return V{};
        const float dt = _keys[i + 1].time - _keys[i - 1].time;
        if (dt <= 0.0f) return V{};
        return (_keys[i + 1].value - _keys[i - 1].value) * (1.0f / dt);
    }

    std::vector<Keyframe<V>> _keys;
    CurveInterpolation _interpolation = CurveInterpolation::Linear;
};

using FloatCurve = KeyframeCurve<float>;
using Vector3Curve = KeyframeCurve<Vector3>;

}  // namespace engine
