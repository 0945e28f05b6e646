/*
 * Lists a turn's curve points and drag handles, and checks that the points form whole curve
 * pieces.
 */
#include "crowd/RoadTurn.h"

#include "engine/assets/FieldList.h"

void RoadTurn::Reflect(engine::FieldList<RoadTurn>& f)
{
    f.Field("_bezierPoint", &RoadTurn::_bezierPoint)
        .Field("_topParentBezier", &RoadTurn::_topParentBezier)
        .Field("_downParentBezier", &RoadTurn::_downParentBezier);
}

int RoadTurn::SegmentCount() const
{
    // Neighbouring pieces share an end point: 7 points give 2 pieces, 5 give 0. The size test
    // comes first because size() - 1 would wrap on an empty list.
    if (_bezierPoint.size() < 4 || (_bezierPoint.size() - 1) % 3 != 0) return 0;
    for (const auto& p : _bezierPoint) {
        if (!p) return 0;
    }
    return static_cast<int>((_bezierPoint.size() - 1) / 3);
}

THRONG_REGISTER_COMPONENT(RoadTurn, "RoadTurn")
