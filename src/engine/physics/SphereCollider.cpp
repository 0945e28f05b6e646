/*
 * Turns a local radius and the object's scale into the Bullet sphere and its bounds, both sized by
 * the largest absolute scale axis; radius 0.5 at scale (1, -3, 2) gives 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/assets/FieldList.h"

namespace engine {

namespace {
constexpr float MIN_RADIUS = 1e-4f;
float MaxAxis(const Vector3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
}  // namespace

void SphereCollider::Reflect(FieldList<SphereCollider>& fields)
{
    fields.Field("center", &SphereCollider::_center)
        .Field("radius", &SphereCollider::_radius)
        .Field("isTrigger", &SphereCollider::_isTrigger);
}

void SphereCollider::SetRadius(float radius)
{
    _radius = radius;
    ShapeChanged();
}

Collider::ShapeKey SphereCollider::KeyOf(const Vector3& scale) const
{
    // The floor keeps a zero radius or a zero scale from giving Bullet a sphere without size.
    return ShapeKey{2, std::max(std::fabs(_radius) * MaxAxis(scale), MIN_RADIUS), 0.0f, 0.0f};
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const ShapeKey& key) const
{
    return std::make_unique<btSphereShape>(key.a);
}

Bounds SphereCollider::ComputeBounds(const Matrix4x4& m, const Vector3& lossyScale) const
{
    Bounds b;
    // The centre goes through the full matrix, so it follows rotation and translation, while the
    // extents need only the scale.
    b.center = Vector3(m * Vector4(_center, 1.0f));
    b.extents = Vector3(std::fabs(_radius) * MaxAxis(lossyScale));
    return b;
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::SphereCollider, "SphereCollider")
