#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/ForceMode.h"

class btRigidBody;
class btTransform;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class Collider;
class PhysicsSystem;
class Transform;

/// A simulated body. The colliders on its object and on its children (down to the next
/// Rigidbody) form its shape; the body's origin is the object's origin. Every physics step
/// writes a dynamic body's pose into its Transform; moving the Transform from code teleports
/// the body. Contacts of its colliders are reported to the colliders' objects and to this
/// object. SI units: kg, units/s, radians/s.
class Rigidbody final : public Component {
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
    bool IsInPhysicsWorld() const { return _inWorld; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyRequested() override;

private:
    friend class PhysicsSystem;
    friend class Collider;

    void ApplyFlags();
    /// The Bullet body's pose for the object's pose, and back: they differ by the shape
    /// offset of a body that carries its one collider off its origin.
    btTransform BodyPose(const btTransform& objectPose) const;
    btTransform ObjectPose() const;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;
    bool _freezeRotation = false;
    float _laneMin;
    float _laneMax;

    PhysicsSystem* _system = nullptr;
    Transform* _transform = nullptr;    // cached while in the world
    std::unique_ptr<btRigidBody> _body;
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<btCollisionShape> _empty;
    std::vector<Collider*> _solids;     // in compound child order
    std::vector<Collider*> _triggers;   // own objects that follow the body
    Vector3 _velocity{0.0f};            // kept while out of the world
    Vector3 _angularVelocity{0.0f};
    Vector3 _lossyScale{1.0f};
    Vector3 _stepVelocity{0.0f};        // velocity going into the last step
    Vector3 _pendingForce{0.0f};        // added before it joined, for its first step
    Vector3 _pendingTorque{0.0f};
    Vector3 _movePosition{0.0f};
    Quaternion _moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t _syncedVersion = 0;
    int _id = 0;
    int _listIndex = -1;
    bool _inWorld = false;
    bool _added = false;        // its btRigidBody is in the Bullet world
    bool _pending = false;
    bool _shapeDirty = false;
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    bool _childColliders = false;     // some of its colliders sit on other objects
    // A body with rotation frozen and one solid collider off its origin (a crowd member's box
    // on a child, raised to its middle) is placed at the collider's centre instead of
    // carrying a compound shape: a compound costs twice as much in every contact.
    bool _offsetShape = false;
    Vector3 _shapeOffset{0.0f};       // in the object's frame
};

}  // namespace engine
