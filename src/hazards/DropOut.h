#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
class TrailRenderer;
}  // namespace engine

/// The look of a thrown hazard that has missed: once it has dropped below where it was
/// thrown from by `_depth` units, its look shrinks away over `_fade` units more of falling,
/// and its trail with it, instead of tumbling on into the void in sight. Looks only: the body
/// and its collider are untouched. A throw from higher up (a cannon reusing its ball) brings
/// the look back at full size.
class DropOut : public engine::Component {
    THRONG_COMPONENT(DropOut)
public:
    void LateUpdate() override;
    /// 1 at full size, 0 when gone.
    float Shown() const { return _shown; }

private:
    engine::Ref<engine::Transform> _look;
    engine::Ref<engine::TrailRenderer> _trail;
    float _depth = 1.5f;
    float _fade = 2.0f;
    float _thrownFrom = 0.0f;
    float _lastY = 0.0f;
    float _shown = 1.0f;
    float _trailWidth = -1.0f;
    bool _seen = false;
};
