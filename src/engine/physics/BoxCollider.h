#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` (local units, full edge lengths) around `center`.
class BoxCollider final : public Collider {
    THRONG_COMPONENT(BoxCollider)
public:
    Vector3 GetSize() const { return _size; }
    void SetSize(const Vector3& size);

protected:
    ShapeKey KeyOf(const Vector3& scale) const override;
    std::unique_ptr<btCollisionShape> CreateShape(const ShapeKey& key) const override;
    Bounds ComputeBounds(const Matrix4x4& localToWorld, const Vector3& lossyScale) const override;

private:
    Vector3 _size{1.0f};
};

}  // namespace engine
