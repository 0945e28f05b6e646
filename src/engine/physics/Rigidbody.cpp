/*
 * Applies settings, motion and forces to a live Bullet body, or to state kept in the component
 * while there is none. Methods that touch the simulation ask PhysicsWorld::RecordOf for the
 * record, and null means the body is out of the physics world. Velocities and instant pushes then
 * go to _carried and poses to the Transform, while settings wait in their fields. Switching
 * kinematic, or freezing a body with one solid, makes the world rebuild the body. Calls that add
 * motion end with activate, because Bullet does not integrate sleeping bodies.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <limits>

#include "engine/assets/FieldList.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::Reflect(FieldList<Rigidbody>& fields)
{
    // Binds the members directly, past the clamps in the setters; AddForce therefore applies
    // MIN_MASS again before it uses the mass.
    fields.Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("freezeRotation", &Rigidbody::_freezeRotation);
}

// The lane bounds have no initialisers in the class, so they must be set here.
Rigidbody::Rigidbody() : PhysicsComponent(Kind::Body) { ClearSeparationLane(); }

void Rigidbody::ClearSeparationLane()
{
    // With infinite edges no finite x is ever beyond the lane, so the separation holds nothing
    // back.
    _laneMin = -std::numeric_limits<float>::infinity();
    _laneMax = std::numeric_limits<float>::infinity();
}

// Must happen here, while _carried still exists: the physics fills it when the body leaves, and
// the base destructor would run too late.
Rigidbody::~Rigidbody() { LeavePhysics(); }

void Rigidbody::SetMass(float mass)
{
    // Bullet treats zero mass as static, so SetMass(0) stores 0.0001 instead.
    _mass = std::max(mass, MIN_MASS);
    BodyRecord* r = PhysicsWorld::RecordOf(*this);
    if (r != nullptr && !_isKinematic) {
        btRigidBody* b = r->body.get();
        // Fallback for a body without solids, which has no shape to compute from: mass 70 gives 7
        // per axis. Zero would make Bullet refuse to turn it.
        btVector3 inertia(0.1f * _mass, 0.1f * _mass, 0.1f * _mass);
        if (!r->solids.empty()) b->getCollisionShape()->calculateLocalInertia(_mass, inertia);
        b->setMassProps(_mass, inertia);
        // setMassProps changes only the local inertia; this refreshes the world-space inverse that
        // AddTorque reads.
        b->updateInertiaTensor();
        // setMassProps scales the gravity force; keep the acceleration.
        b->setGravity(_useGravity ? ToBt(Link().world->GetGravity()) : btVector3(0, 0, 0));
    }
}

// A negative drag would speed the body up: -1 with a step of 0.02 multiplies the velocity by 1 /
// 0.98.
void Rigidbody::SetDrag(float drag) { _drag = std::max(drag, 0.0f); }

void Rigidbody::SetAngularDrag(float drag) { _angularDrag = std::max(drag, 0.0f); }

void Rigidbody::SetUseGravity(bool use)
{
    _useGravity = use;
    if (BodyRecord* r = PhysicsWorld::RecordOf(*this)) {
        r->body->setGravity(use && !_isKinematic ? ToBt(Link().world->GetGravity()) : btVector3(0, 0, 0));
        // A sleeping body would otherwise hang where it is when gravity comes on.
        if (!_isKinematic) r->body->activate(true);
    }
}

void Rigidbody::SetKinematic(bool kinematic)
{
    if (_isKinematic == kinematic) return;
    // Set before the rebuild, so that code reading the flag there sees the new kind.
    _isKinematic = kinematic;
    if (BodyRecord* r = PhysicsWorld::RecordOf(*this)) Link().world->RebuildBody(*r);
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    const bool changed = _freezeRotation != freeze;
    _freezeRotation = freeze;
    BodyRecord* r = PhysicsWorld::RecordOf(*this);
    if (r == nullptr) return;
    // Whether the shape may sit off the body's origin depends on it.
    if (changed && r->solids.size() == 1) Link().world->RebuildBody(*r);
    r->body->setAngularFactor(freeze ? 0.0f : 1.0f);
    // The angular factor scales only later changes, so spin the body already has must be cleared
    // separately.
    if (freeze) r->body->setAngularVelocity(btVector3(0, 0, 0));
    r->body->activate(true);
}

Vector3 Rigidbody::GetVelocity() const
{
    const BodyRecord* r = PhysicsWorld::RecordOf(*this);
    return r != nullptr ? FromBt(r->body->getLinearVelocity()) : _carried.velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity)
{
    if (_isKinematic) return;
    // Kept even while a live body exists; the getter prefers the live value.
    _carried.velocity = velocity;
    BodyRecord* r = PhysicsWorld::RecordOf(*this);
    if (r == nullptr) return;
    r->body->setLinearVelocity(ToBt(velocity));
    r->body->activate(true);
}

Vector3 Rigidbody::GetAngularVelocity() const
{
    const BodyRecord* r = PhysicsWorld::RecordOf(*this);
    return r != nullptr ? FromBt(r->body->getAngularVelocity()) : _carried.angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity)
{
    if (_isKinematic) return;
    // A frozen body keeps still even when told to spin.
    _carried.angularVelocity = _freezeRotation ? Vector3(0.0f) : velocity;
    BodyRecord* r = PhysicsWorld::RecordOf(*this);
    if (r == nullptr) return;
    r->body->setAngularVelocity(ToBt(_carried.angularVelocity));
    r->body->activate(true);
}

Vector3 Rigidbody::GetPosition() const
{
    const BodyRecord* r = PhysicsWorld::RecordOf(*this);
    // ObjectPose gives the object's origin, which differs from the Bullet body's when the shape
    // sits off it.
    return r != nullptr ? FromBt(r->ObjectPose().getOrigin()) : GetTransform()->GetPosition();
}

void Rigidbody::SetPosition(const Vector3& position)
{
    if (BodyRecord* r = PhysicsWorld::RecordOf(*this)) {
        // Teleport takes a whole pose, so the current rotation is passed along to keep it.
        Link().world->Teleport(*r, position, GetRotation());
    } else {
        GetTransform()->SetPosition(position);
    }
}

Quaternion Rigidbody::GetRotation() const
{
    const BodyRecord* r = PhysicsWorld::RecordOf(*this);
    // The shape offset never rotates the body.
    return r != nullptr ? FromBt(r->body->getWorldTransform().getRotation()) : GetTransform()->GetRotation();
}

void Rigidbody::SetRotation(const Quaternion& rotation)
{
    if (BodyRecord* r = PhysicsWorld::RecordOf(*this)) {
        Link().world->Teleport(*r, GetPosition(), rotation);
    } else {
        GetTransform()->SetRotation(rotation);
    }
}

void Rigidbody::MovePosition(const Vector3& position)
{
    BodyRecord* r = PhysicsWorld::RecordOf(*this);
    if (r == nullptr) {
        GetTransform()->SetPosition(position);
        return;
    }
    if (!_isKinematic) {
        SetPosition(position);
        return;
    }
    // Only a target for the next step: calls with x = 1 and then x = 2 before it leave just 2.
    // Position and rotation have separate flags, so either can be moved alone.
    r->movePosition = position;
    r->hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation)
{
    BodyRecord* r = PhysicsWorld::RecordOf(*this);
    if (r == nullptr) {
        GetTransform()->SetRotation(rotation);
        return;
    }
    if (!_isKinematic) {
        SetRotation(rotation);
        return;
    }
    r->moveRotation = glm::normalize(rotation);
    r->hasMoveRotation = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode)
{
    if (_isKinematic) return;
    BodyRecord* r = PhysicsWorld::RecordOf(*this);
    if (r == nullptr) {
        // The instant modes change the kept velocity; a body about to join (made or enabled
        // this frame) takes the continuous ones into its first step.
        const bool pending = Link().pending;
        // An impulse of 10 on a mass of 2 adds 5 units/s.
        if (mode == ForceMode::Impulse) _carried.velocity += force / std::max(_mass, MIN_MASS);
        if (mode == ForceMode::VelocityChange) _carried.velocity += force;
        // Without a pending join these are dropped, not saved up for a later enable.
        if (pending && mode == ForceMode::Force) _carried.force += force;
        if (pending && mode == ForceMode::Acceleration) _carried.force += force * std::max(_mass, MIN_MASS);
        return;
    }
    btRigidBody* b = r->body.get();
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(ToBt(force)); break;
    // Bullet divides forces by the mass, so multiplying first cancels it: 3 units/s² on 2 kg is
    // applied as 6.
    case ForceMode::Acceleration: b->applyCentralForce(ToBt(force * std::max(_mass, MIN_MASS))); break;
    case ForceMode::Impulse: b->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(force)); break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode)
{
    if (_isKinematic || _freezeRotation) return;
    BodyRecord* r = PhysicsWorld::RecordOf(*this);
    if (r == nullptr) {
        if (mode == ForceMode::VelocityChange) _carried.angularVelocity += torque;
        if (Link().pending && mode == ForceMode::Force) _carried.torque += torque;
        return;
    }
    btRigidBody* b = r->body.get();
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
    BodyRecord* r = PhysicsWorld::RecordOf(*this);
    if (r == nullptr || _isKinematic) return;
    // Velocities are cleared first, or the body would resume its old motion on waking.
    r->body->setLinearVelocity(btVector3(0, 0, 0));
    r->body->setAngularVelocity(btVector3(0, 0, 0));
    r->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp()
{
    BodyRecord* r = PhysicsWorld::RecordOf(*this);
    if (r != nullptr && !_isKinematic) r->body->activate(true);
}

bool Rigidbody::IsSleeping() const
{
    const BodyRecord* r = PhysicsWorld::RecordOf(*this);
    // A body out of the physics world counts as not sleeping, and so does one that Bullet has only
    // marked as wanting deactivation.
    return r != nullptr && r->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::Rigidbody, "Rigidbody")
