#pragma once

#include <memory>

#include "engine/math/MathTypes.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsComponent.h"

class btCollisionShape;

namespace engine {

class Rigidbody;

/// Base of the physics shapes. A collider belongs to the nearest Rigidbody on its object or
/// an ancestor and moves with it; without one it is static, and once code or an animation
/// moves its transform it is moved as a kinematic object so contacts see it. Its layer is
/// its own object's layer. A trigger gets no contact response and reports
/// OnTriggerEnter/OnTriggerExit instead of OnCollisionEnter; rays never hit triggers.
/// Disabling it, switching its object off or destroying it takes it out of the physics
/// world at once, with no exit callbacks.
class Collider : public PhysicsComponent {
public:
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    /// Switching the flag makes the collider leave and re-enter the world (no exit callbacks).
    void SetTrigger(bool trigger);
    /// Centre of the shape in the object's local space (scaled with the object).
    Vector3 GetCenter() const { return _center; }
    void SetCenter(const Vector3& center);

    /// World-space bounding box of the shape at the transform's current placement; zero
    /// extents at the object's position while the collider is off.
    Bounds GetBounds() const;
    /// The rigidbody this collider moves with, or nullptr for a static collider.
    Rigidbody* GetAttachedRigidbody() const;
    /// True while the collider takes part in contacts and queries.
    bool IsInPhysicsWorld() const { return Link().slot >= 0; }

    void OnLayerChanged() override;

    /// Identifies a shape: colliders whose keys are equal share one Bullet shape.
    struct ShapeKey {
        int kind = 0;
        float a = 0.0f, b = 0.0f, c = 0.0f;
        auto operator<=>(const ShapeKey&) const = default;
    };
    /// The key of this collider's shape at the world scale `scale` (absolute values).
    virtual ShapeKey KeyOf(const Vector3& scale) const = 0;
    /// The shape of `key` (made by this collider's KeyOf), centred on its local origin.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const ShapeKey& key) const = 0;

protected:
    Collider();
    /// World bounds of the shape under the object's local-to-world matrix.
    virtual Bounds ComputeBounds(const Matrix4x4& localToWorld, const Vector3& lossyScale) const = 0;
    /// Subclasses call this after a change of their dimensions.
    void ShapeChanged();

    Vector3 _center{0.0f};
    bool _isTrigger = false;
};

}  // namespace engine
