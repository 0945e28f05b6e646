#include "crowd/BezierMoveTurn.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "crowd/Bezier.h"
#include "crowd/RoadTurn.h"
#include "engine/assets/FieldList.h"
#include "engine/math/Quat.h"

namespace {
constexpr int SEARCH_STEPS = 24;  // bisection halvings: far below a millimetre on any road piece
}

void BezierMoveTurn::Reflect(engine::FieldList<BezierMoveTurn>& f) { f.Field("t", &BezierMoveTurn::t); }

void BezierMoveTurn::Setup(engine::Transform* p0, engine::Transform* p1, engine::Transform* p2, engine::Transform* p3)
{
    _p0 = p0;
    _p1 = p1;
    _p2 = p2;
    _p3 = p3;
}

void BezierMoveTurn::UpdateMove()
{
    if (!_p0 || !_p1 || !_p2 || !_p3) return;
    const glm::vec3 a = _p0->GetPosition(), b = _p1->GetPosition(), c = _p2->GetPosition(), d = _p3->GetPosition();
    engine::Transform* self = GetTransform();
    self->SetPosition(Bezier::GetPoint(a, b, c, d, t));
    const glm::vec3 forward = Bezier::GetFirstDerivative(a, b, c, d, t);
    // A degenerate piece has no direction at its ends; keep the last facing there.
    if (glm::dot(forward, forward) > 1e-12f) self->SetRotation(engine::Quat::LookRotation(forward));
}

bool BezierMoveTurn::Follow(RoadTurn& turn)
{
    _turn = &turn;
    t = 0.0f;
    return SetupSegment(0);
}

bool BezierMoveTurn::SetupSegment(int segment)
{
    RoadTurn* turn = _turn.Get();
    if (turn == nullptr || segment >= turn->SegmentCount()) return false;
    const auto& p = turn->BezierPoint();
    const auto i = static_cast<std::size_t>(segment) * 3;
    Setup(p[i].Get(), p[i + 1].Get(), p[i + 2].Get(), p[i + 3].Get());
    _segment = segment;
    return true;
}

bool BezierMoveTurn::Advance(float distance)
{
    if (!_p0 || !_p1 || !_p2 || !_p3) return true;
    // The drag reshapes the curve every step, so a stored arc-length table would go
    // stale; instead find the t whose point lies `distance` ahead of the current one.
    // A step is a fraction of a unit, short against the bend, so chord and arc agree.
    while (true) {
        const glm::vec3 a = _p0->GetPosition(), b = _p1->GetPosition(), c = _p2->GetPosition(),
                        d = _p3->GetPosition();
        const glm::vec3 here = Bezier::GetPoint(a, b, c, d, t);
        if (distance <= 0.0f) return t >= 1.0f;  // t reaches 1 only on the last piece
        const float toEnd = glm::distance(here, d);
        if (toEnd <= distance) {
            distance -= toEnd;
            t = 1.0f;
            if (!SetupSegment(_segment + 1)) return true;
            t = 0.0f;
            continue;
        }
        float lo = t, hi = 1.0f;
        for (int k = 0; k < SEARCH_STEPS; ++k) {
            const float mid = 0.5f * (lo + hi);
            if (glm::distance(here, Bezier::GetPoint(a, b, c, d, mid)) < distance) {
                lo = mid;
            } else {
                hi = mid;
            }
        }
        t = hi;
        return false;
    }
}

THRONG_REGISTER_COMPONENT(BezierMoveTurn, "BezierMoveTurn")
