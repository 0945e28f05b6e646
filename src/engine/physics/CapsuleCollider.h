#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along a local axis (direction 0 = x, 1 = y, 2 = z): `height` is the total
/// length including both caps, `radius` the caps' radius (local units).
class CapsuleCollider final : public Collider {
    THRONG_COMPONENT(CapsuleCollider)
public:
    float GetRadius() const { return _radius; }
    void SetRadius(float radius);
    float GetHeight() const { return _height; }
    void SetHeight(float height);
    int GetDirection() const { return _direction; }
    /// 0, 1 or 2; other values are refused (logged).
    void SetDirection(int axis);

protected:
    ShapeKey KeyOf(const Vector3& scale) const override;
    std::unique_ptr<btCollisionShape> CreateShape(const ShapeKey& key) const override;
    Bounds ComputeBounds(const Matrix4x4& localToWorld, const Vector3& lossyScale) const override;

private:
    /// World radius and half-length of the segment between the caps' centres.
    void WorldDimensions(const Vector3& scale, float& radius, float& halfSegment) const;
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine
