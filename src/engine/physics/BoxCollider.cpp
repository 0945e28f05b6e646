#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "engine/assets/FieldList.h"
#include "engine/physics/BulletConvert.h"

namespace engine {

namespace {
constexpr float MIN_HALF_EXTENT = 1e-4f;
}

void BoxCollider::Reflect(FieldList<BoxCollider>& fields)
{
    fields.Field("center", &BoxCollider::_center).Field("size", &BoxCollider::_size).Field("isTrigger", &BoxCollider::_isTrigger);
}

void BoxCollider::SetSize(const Vector3& size)
{
    _size = size;
    ShapeChanged();
}

Collider::ShapeKey BoxCollider::KeyOf(const Vector3& scale) const
{
    const Vector3 half = glm::max(glm::abs(_size) * scale * 0.5f, Vector3(MIN_HALF_EXTENT));
    return ShapeKey{1, half.x, half.y, half.z};
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const ShapeKey& key) const
{
    const Vector3 half(key.a, key.b, key.c);
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet's margin lies inside the box; keep it small against small boxes so that the
    // rounded corners stay a minor part of the shape.
    const float smallest = std::min({half.x, half.y, half.z});
    box->setMargin(std::min(0.04f, smallest * 0.1f));
    return box;
}

Bounds BoxCollider::ComputeBounds(const Matrix4x4& m, const Vector3&) const
{
    const Vector3 half = glm::abs(_size) * 0.5f;
    Bounds b;
    b.center = Vector3(m * Vector4(_center, 1.0f));
    // Extents of the rotated, scaled box: |M| applied to the local half-size.
    const glm::mat3 r(m);
    b.extents = glm::abs(r[0]) * half.x + glm::abs(r[1]) * half.y + glm::abs(r[2]) * half.z;
    return b;
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::BoxCollider, "BoxCollider")
