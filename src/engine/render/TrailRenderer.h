#pragma once

#include <span>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace engine {

/// One recorded point of a trail, in world space.
struct TrailPoint {
    Vector3 position{0.0f};
    float age = 0.0f;  // seconds since it was recorded
};

/// A ribbon behind a moving object (the cannon's balls). Every frame (RenderScene, after
/// the animators) it records the object's world position when it has moved at least
/// minVertexDistance, and forgets points older than `time` seconds. A negative time clears
/// the trail and hides it: nothing is recorded until time is set to 0 or more again.
class TrailRenderer : public Renderer {
    THRONG_COMPONENT(TrailRenderer)

public:
    TrailRenderer();
    ~TrailRenderer() override;

    /// Seconds a point lives; negative clears and hides the trail.
    float GetTime() const { return _time; }
    void SetTime(float seconds);
    /// Forgets every point; the next frame records the object's position afresh.
    void Clear()
    {
        _points.clear();
        _hasLast = false;
    }
    /// Points from oldest to newest; the ribbon runs from them to the object's position.
    std::span<const TrailPoint> Points() const { return _points; }
    /// Drawn: enabled, active and time not negative.
    bool IsTrailVisible() const { return IsVisible() && _time >= 0.0f; }

    /// Ages the points and records the object's position; called by the RenderScene.
    void Simulate(float deltaTime);

    float minVertexDistance = 0.1f;  // units between recorded points
    float startWidth = 0.2f;         // ribbon width at the object, units
    float endWidth = 0.0f;           // width at the oldest point
    Color startColor = Color::White();
    Color endColor = Color{1, 1, 1, 0};
    bool emitting = true;            // whether new points are recorded
    int maxPoints = 256;             // cap; storage is reserved once

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderScene;
    float _time = 0.4f;
    std::vector<TrailPoint> _points;
    Vector3 _lastRecorded{0.0f};
    bool _hasLast = false;
    int _slot = -1;
};

}  // namespace engine
