#pragma once

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

/// Authored data of a curved road piece. The curve runs through BezierPoint: 3k + 1
/// points, k cubic pieces end to end (four points make one). The drag in the bend moves
/// DownParentBezier along its local x and TopParentBezier along its local z; the inner
/// control points hang under them, so the curve's ends never move.
/// A trigger collider on the same object hands the leader over to the curve.
class RoadTurn : public engine::Component {
    THRONG_COMPONENT(RoadTurn)
public:
    const std::vector<engine::Ref<engine::Transform>>& BezierPoint() const { return _bezierPoint; }
    void BezierPoint(std::vector<engine::Ref<engine::Transform>> value) { _bezierPoint = std::move(value); }
    engine::Transform* TopParentBezier() const { return _topParentBezier.Get(); }
    void TopParentBezier(engine::Transform* value) { _topParentBezier = value; }
    engine::Transform* DownParentBezier() const { return _downParentBezier.Get(); }
    void DownParentBezier(engine::Transform* value) { _downParentBezier = value; }

    /// Number of whole cubic pieces the points make; 0 when they make none or one is gone.
    int SegmentCount() const;

private:
    std::vector<engine::Ref<engine::Transform>> _bezierPoint;
    engine::Ref<engine::Transform> _topParentBezier;
    engine::Ref<engine::Transform> _downParentBezier;
};
