/*
 * Turns the local radius, height and axis into world sizes for the Bullet shape and for the
 * bounds. WorldDimensions does the scaling for both KeyOf and ComputeBounds, so the two agree;
 * CreateShape then works from the key alone and reads no fields.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include "engine/assets/FieldList.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float MIN_RADIUS = 1e-4f;
}

void CapsuleCollider::Reflect(FieldList<CapsuleCollider>& fields)
{
    fields.Field("center", &CapsuleCollider::_center)
        .Field("radius", &CapsuleCollider::_radius)
        .Field("height", &CapsuleCollider::_height)
        .Field("direction", &CapsuleCollider::_direction)
        .Field("isTrigger", &CapsuleCollider::_isTrigger);
}

void CapsuleCollider::SetRadius(float radius)
{
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis)
{
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider::SetDirection: axis must be 0, 1 or 2, got " + std::to_string(axis));
        return;
    }
    _direction = axis;
    ShapeChanged();
}

void CapsuleCollider::WorldDimensions(const Vector3& scale, float& radius, float& halfSegment) const
{
    // Reflect exposes _direction without SetDirection's check, so it is clamped before it indexes
    // a vector: 5 becomes 2.
    const int axis = std::clamp(_direction, 0, 2);
    const Vector3 s = glm::abs(scale);
    // The caps stay round, so the larger of the two crosswise scales sets the radius.
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    // Radius 0.5 and height 2 along y with scale (1, 3, 2) give radius 1 and half-segment 3 - 1 =
    // 2.
    radius = std::max(std::fabs(_radius) * across, MIN_RADIUS);
    // A capsule shorter than its caps is a sphere.
    halfSegment = std::max(std::fabs(_height) * s[axis] * 0.5f - radius, 0.0f);
}

Collider::ShapeKey CapsuleCollider::KeyOf(const Vector3& scale) const
{
    float radius, halfSegment;
    WorldDimensions(scale, radius, halfSegment);
    // Kinds 3, 4 and 5 stand for x, y and z; CreateShape subtracts the 3 again.
    return ShapeKey{3 + std::clamp(_direction, 0, 2), radius, halfSegment, 0.0f};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const ShapeKey& key) const
{
    const float radius = key.a;
    const float halfSegment = key.b;
    switch (key.kind - 3) {
    // Bullet takes the full distance between the cap centres, hence the doubling.
    case 0: return std::make_unique<btCapsuleShapeX>(radius, halfSegment * 2.0f);
    case 2: return std::make_unique<btCapsuleShapeZ>(radius, halfSegment * 2.0f);
    default: return std::make_unique<btCapsuleShape>(radius, halfSegment * 2.0f);
    }
}

Bounds CapsuleCollider::ComputeBounds(const Matrix4x4& m, const Vector3& lossyScale) const
{
    float radius, halfSegment;
    WorldDimensions(lossyScale, radius, halfSegment);
    Vector3 axis(0.0f);
    axis[std::clamp(_direction, 0, 2)] = 1.0f;
    const Vector3 centre = Vector3(m * Vector4(_center, 1.0f));
    // Normalising drops the matrix's scale, which halfSegment already includes.
    const Vector3 dir = glm::normalize(glm::mat3(m) * axis) * halfSegment;
    Bounds b;
    b.center = centre;
    b.extents = glm::abs(dir) + Vector3(radius);
    return b;
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::CapsuleCollider, "CapsuleCollider")
