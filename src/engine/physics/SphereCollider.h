#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` (local units, scaled by the largest axis of the object's scale).
class SphereCollider final : public Collider {
    THRONG_COMPONENT(SphereCollider)
public:
    float GetRadius() const { return _radius; }
    void SetRadius(float radius);

protected:
    ShapeKey KeyOf(const Vector3& scale) const override;
    std::unique_ptr<btCollisionShape> CreateShape(const ShapeKey& key) const override;
    Bounds ComputeBounds(const Matrix4x4& localToWorld, const Vector3& lossyScale) const override;

private:
    float _radius = 0.5f;
};

}  // namespace engine
