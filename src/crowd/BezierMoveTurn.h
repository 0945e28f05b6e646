#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class RoadTurn;

/// Places its own scene object on a cubic Bezier curve at parameter t and turns it along
/// the curve. The crowd leader drives one through a road turn.
class BezierMoveTurn : public engine::Component {
    THRONG_COMPONENT(BezierMoveTurn)
public:
    /// The curve parameter in [0, 1] on the current four points.
    float t = 0.0f;

    /// Stores the four control-point transforms of the curve.
    void Setup(engine::Transform* p0, engine::Transform* p1, engine::Transform* p2, engine::Transform* p3);
    /// Moves the object to the curve point at t and faces it along the curve (world up as up).
    /// Does nothing while a control point is missing.
    void UpdateMove();

    /// Starts on the first cubic piece of a turn at t = 0; false when the turn has no whole piece.
    bool Follow(RoadTurn& turn);
    /// Moves t forward by a distance in world units along the curve, going on into the
    /// turn's next pieces; true once the end of the last piece is reached (t stays 1).
    bool Advance(float distance);
    /// Index of the cubic piece of the followed turn that t is on.
    int Segment() const { return _segment; }

private:
    bool SetupSegment(int segment);

    engine::Ref<engine::Transform> _p0;
    engine::Ref<engine::Transform> _p1;
    engine::Ref<engine::Transform> _p2;
    engine::Ref<engine::Transform> _p3;
    engine::Ref<RoadTurn> _turn;
    int _segment = 0;
};
