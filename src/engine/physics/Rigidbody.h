#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicsComponent.h"

namespace engine {

/// A simulated body. The colliders on its object and on its children (down to the next
/// Rigidbody) form its shape; the body's origin is the object's origin. Every physics step
/// writes a dynamic body's pose into its Transform; moving the Transform from code teleports
/// the body. Contacts of its colliders are reported to the colliders' objects and to this
/// object. SI units: kg, units/s, radians/s.
class Rigidbody final : public PhysicsComponent {
    THRONG_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    float GetMass() const { return _mass; }
    /// kg, > 0 (smaller values are clamped to 1e-4).
    void SetMass(float mass);
    /// Linear drag: each step the velocity is multiplied by 1 / (1 + drag * dt).
    float GetDrag() const { return _drag; }
    void SetDrag(float drag);
    /// The same for the angular velocity.
    float GetAngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    /// A kinematic body is not pushed by contacts or forces; it follows its Transform and
    /// MovePosition, and pushes dynamic bodies.
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    /// Frozen rotation: contacts, torques and angular velocity never turn the body.
    bool GetFreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);

    /// The crowd separation never pushes the x of the body's shape centre beyond [minX, maxX] (forces and rigid
    /// contacts still may); what it cannot push sideways there it pushes along z. No lane
    /// by default; ClearSeparationLane removes it.
    void SetSeparationLane(float minX, float maxX)
    {
        _laneMin = minX;
        _laneMax = maxX;
    }
    void ClearSeparationLane();

    Vector3 GetVelocity() const;
    /// Ignored by kinematic bodies. Wakes the body.
    void SetVelocity(const Vector3& velocity);
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);

    /// The body's pose as the physics world holds it.
    Vector3 GetPosition() const;
    /// Teleports the body (and its Transform) at once.
    void SetPosition(const Vector3& position);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& rotation);
    /// Kinematic: moves there during the next step (pushing what it meets). Dynamic: teleport.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    /// Force/Acceleration act over the next step; Impulse/VelocityChange at once.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    /// True while the body is simulated (enabled, object active, not destroyed).
    bool IsInPhysicsWorld() const { return Link().slot >= 0; }

    /// Bodies' masses never go below this (kg).
    static constexpr float MIN_MASS = 1e-4f;
    /// The crowd separation's lane (see SetSeparationLane); infinite without one.
    float GetSeparationLaneMin() const { return _laneMin; }
    float GetSeparationLaneMax() const { return _laneMax; }

    /// Engine-internal: what the body carries while it is out of the physics world (the
    /// velocities it was given or had, forces added before it joined). The physics takes it
    /// when the body joins and fills it when the body leaves.
    struct Carried {
        Vector3 velocity{0.0f};
        Vector3 angularVelocity{0.0f};
        Vector3 force{0.0f};
        Vector3 torque{0.0f};
    };
    Carried& CarriedState() { return _carried; }

private:
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _freezeRotation = false;
    float _laneMin;
    float _laneMax;
    Carried _carried;
};

}  // namespace engine
