#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <limits>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
constexpr float MIN_MASS = 1e-4f;
}

void Rigidbody::Reflect(FieldList<Rigidbody>& fields)
{
    fields.Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("freezeRotation", &Rigidbody::_freezeRotation);
}

Rigidbody::Rigidbody() { ClearSeparationLane(); }

void Rigidbody::ClearSeparationLane()
{
    _laneMin = -std::numeric_limits<float>::infinity();
    _laneMax = std::numeric_limits<float>::infinity();
}

Rigidbody::~Rigidbody()
{
    if (_system != nullptr && (_inWorld || _pending)) _system->Leave(*this);
}

void Rigidbody::OnEnable()
{
    World* world = World::Current();
    if (world == nullptr) {
        Log::Error("Rigidbody: no World; '" + GetName() + "' stays out of physics");
        return;
    }
    world->GetOrAddSystem<PhysicsSystem>().RequestJoin(*this);
}

void Rigidbody::OnDisable()
{
    if (_system != nullptr) _system->Leave(*this);
}

void Rigidbody::OnDestroyRequested()
{
    if (_system != nullptr) _system->Leave(*this);
}

// Flags, mass and rotation freeze of the Bullet body from the component's settings.
void Rigidbody::ApplyFlags()
{
    btRigidBody* b = _body.get();
    int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (_isKinematic) {
        b->setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b->setCollisionFlags(flags);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = std::max(_mass, MIN_MASS);
        btVector3 inertia(0, 0, 0);
        if (_solids.empty()) {
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a ball of radius 0.5
        } else {
            b->getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
        b->setMassProps(mass, inertia);
        b->setCollisionFlags(flags);
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
    }
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setDamping(0.0f, 0.0f);  // drag is applied by the system before each step
    b->setAngularFactor(_freezeRotation ? 0.0f : 1.0f);
    if (_freezeRotation) b->setAngularVelocity(btVector3(0, 0, 0));
    b->updateInertiaTensor();
}

void Rigidbody::SetMass(float mass)
{
    _mass = std::max(mass, MIN_MASS);
    if (_inWorld && !_isKinematic) {
        btVector3 inertia(0.1f * _mass, 0.1f * _mass, 0.1f * _mass);
        if (!_solids.empty()) _body->getCollisionShape()->calculateLocalInertia(_mass, inertia);
        _body->setMassProps(_mass, inertia);
        _body->updateInertiaTensor();
        // setMassProps scales the gravity force; keep the acceleration.
        _body->setGravity(_useGravity ? ToBt(_system->GetGravity()) : btVector3(0, 0, 0));
    }
}

void Rigidbody::SetDrag(float drag) { _drag = std::max(drag, 0.0f); }

void Rigidbody::SetAngularDrag(float drag) { _angularDrag = std::max(drag, 0.0f); }

void Rigidbody::SetUseGravity(bool use)
{
    _useGravity = use;
    if (_inWorld) {
        _body->setGravity(use && !_isKinematic ? ToBt(_system->GetGravity()) : btVector3(0, 0, 0));
        if (!_isKinematic) _body->activate(true);
    }
}

void Rigidbody::SetKinematic(bool kinematic)
{
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    if (_inWorld) _system->RebuildBody(*this);
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    const bool changed = _freezeRotation != freeze;
    _freezeRotation = freeze;
    // Whether the shape may sit off the body's origin depends on it.
    if (_inWorld && changed && _solids.size() == 1) _system->RebuildBody(*this);
    if (_inWorld) {
        _body->setAngularFactor(freeze ? 0.0f : 1.0f);
        if (freeze) _body->setAngularVelocity(btVector3(0, 0, 0));
        _body->activate(true);
    }
}

btTransform Rigidbody::BodyPose(const btTransform& objectPose) const
{
    if (!_offsetShape) return objectPose;
    btTransform pose = objectPose;
    pose.setOrigin(objectPose * ToBt(_shapeOffset));
    return pose;
}

btTransform Rigidbody::ObjectPose() const
{
    const btTransform& pose = _body->getWorldTransform();
    if (!_offsetShape) return pose;
    btTransform object = pose;
    object.setOrigin(pose.getOrigin() - pose.getBasis() * ToBt(_shapeOffset));
    return object;
}

Vector3 Rigidbody::GetVelocity() const { return _inWorld ? FromBt(_body->getLinearVelocity()) : _velocity; }

void Rigidbody::SetVelocity(const Vector3& velocity)
{
    if (_isKinematic) return;
    _velocity = velocity;
    if (!_inWorld) return;
    _body->setLinearVelocity(ToBt(velocity));
    _body->activate(true);
}

Vector3 Rigidbody::GetAngularVelocity() const
{
    return _inWorld ? FromBt(_body->getAngularVelocity()) : _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity)
{
    if (_isKinematic) return;
    // A frozen body keeps still even when told to spin.
    _angularVelocity = _freezeRotation ? Vector3(0.0f) : velocity;
    if (!_inWorld) return;
    _body->setAngularVelocity(ToBt(_angularVelocity));
    _body->activate(true);
}

Vector3 Rigidbody::GetPosition() const
{
    return _inWorld ? FromBt(ObjectPose().getOrigin()) : GetTransform()->GetPosition();
}

void Rigidbody::SetPosition(const Vector3& position)
{
    if (_inWorld) {
        _system->Teleport(*this, position, GetRotation());
    } else {
        GetTransform()->SetPosition(position);
    }
}

Quaternion Rigidbody::GetRotation() const
{
    return _inWorld ? FromBt(_body->getWorldTransform().getRotation()) : GetTransform()->GetRotation();  // the offset never rotates
}

void Rigidbody::SetRotation(const Quaternion& rotation)
{
    if (_inWorld) {
        _system->Teleport(*this, GetPosition(), rotation);
    } else {
        GetTransform()->SetRotation(rotation);
    }
}

void Rigidbody::MovePosition(const Vector3& position)
{
    if (!_inWorld) {
        GetTransform()->SetPosition(position);
        return;
    }
    if (!_isKinematic) {
        SetPosition(position);
        return;
    }
    _movePosition = position;
    _hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation)
{
    if (!_inWorld) {
        GetTransform()->SetRotation(rotation);
        return;
    }
    if (!_isKinematic) {
        SetRotation(rotation);
        return;
    }
    _moveRotation = glm::normalize(rotation);
    _hasMoveRotation = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    if (_isKinematic) return;
    if (!_inWorld) {
        // The instant modes change the kept velocity; a body about to join (made or enabled
        // this frame) takes the continuous ones into its first step.
        if (mode == ForceMode::Impulse) _velocity += force / std::max(_mass, MIN_MASS);
        if (mode == ForceMode::VelocityChange) _velocity += force;
        if (_pending && mode == ForceMode::Force) _pendingForce += force;
        if (_pending && mode == ForceMode::Acceleration) _pendingForce += force * std::max(_mass, MIN_MASS);
        return;
    }
    btRigidBody* b = _body.get();
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(ToBt(force)); break;
    case ForceMode::Acceleration: b->applyCentralForce(ToBt(force * std::max(_mass, MIN_MASS))); break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(force)); break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode)
{
    if (_isKinematic || _freezeRotation) return;
    if (!_inWorld) {
        if (mode == ForceMode::VelocityChange) _angularVelocity += torque;
        if (_pending && mode == ForceMode::Force) _pendingTorque += torque;
        return;
    }
    btRigidBody* b = _body.get();
    const btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t); break;
    case ForceMode::Acceleration: {
        // torque = I * alpha in world axes.
        const btMatrix3x3& invI = b->getInvInertiaTensorWorld();
        if (std::fabs(invI.determinant()) > 1e-12f) b->applyTorque(invI.inverse() * t);
        break;
    }
    }
    b->activate(true);
}

void Rigidbody::Sleep()
{
    if (!_inWorld || _isKinematic) return;
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    _body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp()
{
    if (_inWorld && !_isKinematic) _body->activate(true);
}

bool Rigidbody::IsSleeping() const { return _inWorld && _body->getActivationState() == ISLAND_SLEEPING; }

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::Rigidbody, "Rigidbody")
