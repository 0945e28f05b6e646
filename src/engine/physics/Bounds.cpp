/*
 * Both Encapsulate overloads grow the box through its min and max corners, which SetMinMax turns
 * back into centre and half-extents.
 */
#include "engine/physics/Bounds.h"

#include <glm/common.hpp>

namespace engine {

void Bounds::SetMinMax(const Vector3& min, const Vector3& max)
{
    center = (min + max) * 0.5f;
    extents = (max - min) * 0.5f;
}

bool Bounds::Contains(const Vector3& p) const
{
    const Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const
{
    const Vector3 d = glm::abs(center - other.center);
    // Half-extents 1 and 2 reach centres up to 3 apart, so boxes exactly 3 apart on an axis still
    // touch.
    const Vector3 e = extents + other.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

void Bounds::Encapsulate(const Vector3& p) { SetMinMax(glm::min(Min(), p), glm::max(Max(), p)); }

void Bounds::Encapsulate(const Bounds& other)
{
    SetMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

}  // namespace engine
