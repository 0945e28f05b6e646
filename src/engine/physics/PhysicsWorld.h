#pragma once

// The physics system's inside, for the physics files and the physics components only; game
// code includes PhysicsSystem.h. The Bullet-side state of every simulated Rigidbody, Collider
// and CharacterJoint lives in a record here, found through the component's PhysicsLink
// (slot and generation); the components keep what a game author sets.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsComponent.h"
#include "engine/physics/SoftContactSolver.h"

namespace engine {

class CharacterJoint;
class Collider;
class PhysicsSystem;
class Rigidbody;
class Transform;
struct BodyRecord;
struct RaycastHit;

/// A collider in the world. Slots are reused; the generation tells a pair or event whose
/// collider left from one about the collider that has the slot now.
struct ColliderRecord {
    Collider* collider = nullptr;               // nullptr while the slot is free
    std::uint32_t gen = 0;
    BodyRecord* body = nullptr;                 // owner while attached to a rigidbody
    std::shared_ptr<btCollisionShape> shape;    // built at shapeScale, shared with equal colliders
    std::unique_ptr<btRigidBody> object;        // own object: static, kinematic or a body's trigger
    std::unique_ptr<btCollisionObject> rayCopy; // static solid colliders: copy in the ray world
    Vector3 shapeScale{1.0f};
    Vector3 offsetPosition{0.0f};               // pose relative to the owner body
    Quaternion offsetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t syncedVersion = 0;
    std::uint32_t syncedLocalVersion = 0;       // its own transform's, when its offset was taken
    int listIndex = -1;                         // index in the static list
    int layer = 0;                              // layer the world filters were built for
    bool kinematic = false;                     // a static collider that has been moved
    bool shapeDirty = false;
    bool countedMoving = false;                 // counted in the moving layers
};

/// A rigidbody in the world.
struct BodyRecord {
    Rigidbody* rigidbody = nullptr;  // nullptr while the slot is free
    std::uint32_t gen = 0;
    Transform* transform = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;
    std::vector<Collider*> solids;    // in compound child order
    std::vector<Collider*> triggers;  // own objects that follow the body
    Vector3 lossyScale{1.0f};
    Vector3 stepVelocity{0.0f};       // velocity going into the last step
    Vector3 movePosition{0.0f};
    Quaternion moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t syncedVersion = 0;
    int id = 0;
    int listIndex = -1;
    bool added = false;               // its btRigidBody is in the Bullet world
    // A crowd member on open ground is moved by the crowd step instead of Bullet: its
    // btRigidBody stays out of the Bullet world and only holds its pose, velocity and forces.
    bool fast = false;
    bool pinned = false;              // jointed: stays in the Bullet world
    int clearSteps = 0;               // steps in Bullet with nothing near but ground and crowd
    std::uint32_t group = 0;          // its filter, kept while it is out of the Bullet world
    std::uint32_t mask = 0;
    bool shapeDirty = false;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    bool childColliders = false;      // some of its colliders sit on other objects
    // A body with rotation frozen and one solid collider off its origin (a crowd member's box
    // on a child, raised to its middle) is placed at the collider's centre instead of
    // carrying a compound shape: a compound costs twice as much in every contact.
    bool offsetShape = false;
    Vector3 shapeOffset{0.0f};        // in the object's frame

    /// The Bullet body's pose for the object's pose, and back: they differ by the shape
    /// offset of a body that carries its one collider off its origin.
    btTransform BodyPose(const btTransform& objectPose) const
    {
        if (!offsetShape) return objectPose;
        btTransform pose = objectPose;
        pose.setOrigin(objectPose * ToBt(shapeOffset));
        return pose;
    }
    btTransform ObjectPose() const
    {
        const btTransform& pose = body->getWorldTransform();
        if (!offsetShape) return pose;
        btTransform object = pose;
        object.setOrigin(pose.getOrigin() - pose.getBasis() * ToBt(shapeOffset));
        return object;
    }
};

/// A joint known to the world; `constraint` is set while it is connected.
struct JointRecord {
    CharacterJoint* joint = nullptr;  // nullptr while the slot is free
    std::uint32_t gen = 0;
    std::unique_ptr<btConeTwistConstraint> constraint;
};

/// Records of one kind, indexed by slot; freed slots are reused last-freed first.
template <typename Record>
class RecordTable {
public:
    Record& operator[](std::int32_t slot) { return _records[static_cast<std::size_t>(slot)]; }
    const Record& operator[](std::int32_t slot) const { return _records[static_cast<std::size_t>(slot)]; }
    /// A fresh record for the component of `link` in a free slot (its generation kept) or a
    /// new one; the link names it. References to records stay valid.
    Record& Alloc(PhysicsLink& link)
    {
        std::int32_t slot;
        if (!_free.empty()) {
            slot = _free.back();
            _free.pop_back();
        } else {
            slot = static_cast<std::int32_t>(_records.size());
            _records.emplace_back();
        }
        Record& r = (*this)[slot];
        const std::uint32_t gen = r.gen;
        r = Record{};
        r.gen = gen;
        link.slot = slot;
        link.gen = gen;
        link.record = &r;
        return r;
    }
    /// Frees the slot: its generation moves on; what the record holds stays until it is reset.
    void Free(std::int32_t slot)
    {
        ++(*this)[slot].gen;
        _free.push_back(slot);
    }
    std::size_t Live() const { return _records.size() - _free.size(); }

private:
    std::deque<Record> _records;
    std::vector<std::int32_t> _free;
};

/// The World's physics behind PhysicsSystem: a Bullet dynamics world mirroring the Rigidbody
/// and Collider components. Its jobs sit in a file each: body building (PhysicsBodies.cpp),
/// pose sync (PhysicsPoses.cpp), the crowd separation (PhysicsCrowd.cpp), the crowd fast
/// path that moves members on open ground without Bullet (PhysicsFastCrowd.cpp), contacts
/// (PhysicsContacts.cpp), joints (PhysicsJoints.cpp) and queries (PhysicsQueries.cpp); the
/// step's order is in PhysicsSystem.cpp.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Of(PhysicsSystem& system);

    // Called by the physics components.
    void RequestJoin(Rigidbody& body);
    void Leave(Rigidbody& body);
    void RequestJoin(Collider& collider);
    void Leave(Collider& collider);
    void RequestJoin(CharacterJoint& joint);
    void Leave(CharacterJoint& joint);
    void OnShapeChanged(Collider& collider);
    void OnLayerChanged(Collider& collider);
    /// Rebuilds a simulated body's shape, flags and mass at once.
    void RebuildBody(BodyRecord& body);
    /// Puts a simulated body at pose now (its Transform follows).
    void Teleport(BodyRecord& body, const Vector3& position, const Quaternion& rotation);

    /// The records of simulated components, nullptr while they are out of the world.
    static BodyRecord* RecordOf(const Rigidbody& body);
    static ColliderRecord* RecordOf(const Collider& collider);
    static JointRecord* RecordOf(const CharacterJoint& joint);

    // The step and the system's public face.
    void Step(float dt);
    /// Applies pending joins and shape changes; runs before every step and query.
    void Flush();
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, RaycastHit& hit);
    Vector3 GetGravity() const { return _gravity; }
    void SetGravity(const Vector3& gravity);
    std::size_t BodyCount() const { return _bodies.size(); }
    std::size_t ColliderCount() const { return _colliders.Live(); }
    std::size_t TouchingPairCount() const;
    /// Off: every crowd member is a Bullet body (for comparison and tests).
    void SetCrowdFastPath(bool on);
    /// Bodies moved by the crowd step now.
    std::size_t FastBodyCount() const;

    struct Bullet;
    struct RayCallback;
    struct CrowdItem;
    class CrowdGrid;

private:
    struct PairEntry {
        std::uint64_t key;   // slot of a << 32 | slot of b, a the smaller slot
        std::uint64_t gens;  // their generations
        const void* manifold;
        Collider* a;
        Collider* b;
        bool aIsBody0;
        bool trigger;
    };
    enum class EventType : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
    struct Event {
        EventType type;
        std::uint32_t slotA, genA, slotB, genB;
        std::uint32_t contactStart, contactCount;
        Vector3 relativeVelocity;  // a's minus b's
    };
    struct RawContact {
        Vector3 point;
        Vector3 normalTowardA;
        float separation;
    };

    ColliderRecord& Rec(const Collider& collider) { return _colliders[SlotOf(collider)]; }
    static std::int32_t SlotOf(const Collider& collider);
    static Collider* Resolve(const btCollisionObject* object, int childIndex);
    Collider* Valid(std::uint32_t slot, std::uint32_t gen) const;

    // Body building
    void JoinBody(Rigidbody& body);
    void JoinCollider(Collider& collider);
    BodyRecord* OwnerOf(const Collider& collider);
    ColliderRecord& AllocSlot(Collider& collider);
    void FreeSlot(Collider& collider);
    void SetMovingCounted(ColliderRecord& record, bool counted);
    void AddStandalone(Collider& collider);
    void RemoveStandalone(ColliderRecord& record);
    void RemoveRayCopy(ColliderRecord& record);
    void AddRayCopy(Collider& collider, std::uint32_t group);
    void RebuildStandalone(Collider& collider);
    void MakeKinematic(Collider& collider);
    bool EnsureShape(Collider& collider, std::vector<std::shared_ptr<btCollisionShape>>& retired);
    void UpdateOffset(const BodyRecord& body, Collider& collider);
    void ApplyFlags(BodyRecord& body);
    void PlaceTriggers(BodyRecord& body);
    void RefreshAllFilters();
    void RefreshSoftMasks();

    // Joints
    void ConnectJoints();
    void Disconnect(JointRecord& joint);
    void DisconnectJointsOf(const BodyRecord& body);

    // Pose sync
    void PreStep(float dt);
    void SyncPoses();
    void PostStep();
    void ApplyDrag(BodyRecord& r, float dt);

    // Crowd separation
    void SeparateSoftBodies(float dt);
    void GatherSoftBodies(float dt);
    void ApplySoftBodies();

    // Crowd fast path (PhysicsFastCrowd.cpp)
    bool FastEligible(const BodyRecord& body) const;
    void ChooseCrowdPaths(float dt);
    void StepCrowd(BodyRecord& r, const btVector3& lo, const btVector3& hi, float dt);
    void EnterBullet(BodyRecord& body);
    void LeaveBullet(BodyRecord& body);
    /// The statics' grid, rebuilt first when a standalone object entered or left since.
    CrowdGrid& CrowdStatics();
    void BuildCrowdMovers();
    bool ScanCrowdNear(const BodyRecord& body, const btVector3& lo, const btVector3& hi, float margin);

    // Contacts
    static PairEntry PairOf(Collider& c0, Collider& c1, const void* manifold, bool trigger);
    void CollectPairs();
    void DiffPairs();
    void AddEvent(EventType type, const PairEntry* first, const PairEntry* last);
    void Dispatch();
    bool Deliver(const Event& ev, Collider& self, Collider& other, bool selfIsA);

    std::unique_ptr<Bullet> _bt;
    Vector3 _gravity{0.0f, -9.81f, 0.0f};
    RecordTable<BodyRecord> _bodyRecords;
    RecordTable<ColliderRecord> _colliders;  // by collider slot
    RecordTable<JointRecord> _jointRecords;
    std::vector<BodyRecord*> _bodies;        // simulated bodies, in a repeatable order
    std::vector<Collider*> _statics;         // colliders with their own object and no body
    std::array<int, 32> _movingCount{};
    std::uint32_t _movingLayers = 0;  // layers holding colliders that move (rays search the full world)
    std::vector<Ref<Rigidbody>> _pendingBodies;
    std::vector<Ref<Collider>> _pendingColliders;
    std::vector<Ref<Rigidbody>> _dirtyBodies;
    std::vector<Ref<Collider>> _dirtyColliders;
    std::vector<Collider*> _regrouped;  // found re-parented during a sync
    bool _dirty = false;
    bool _aabbsStale = false;
    std::uint32_t _layersVersion = 0;
    int _nextBodyId = 0;

    std::vector<JointRecord*> _joints;  // in the order they were listed
    bool _jointsPending = false;        // some joint waits for its bodies

    SoftContactSolver _soft;
    struct SoftBody {
        btRigidBody* body;
        Vector3 start;  // its shape's centre before the separation
    };
    std::vector<SoftBody> _softBodies;  // parallel to the solver's bodies

    // Colliders of equal size share their Bullet shape (a crowd of members holds one).
    std::map<std::array<float, 4>, std::weak_ptr<btCollisionShape>> _shapes;
    std::size_t _shapesAtLastSweep = 0;

    bool _fastPath = true;
    std::uint32_t _staticsVersion = 0;      // moves on when a static collider enters or leaves
    std::uint32_t _crowdStaticsVersion = ~0u;
    std::unique_ptr<CrowdGrid> _crowdStatics;  // solid and trigger statics, for the crowd step
    std::unique_ptr<CrowdGrid> _crowdMovers;   // everything else in Bullet a member may meet
    std::vector<PairEntry> _crowdPairs;        // trigger pairs of fast members this step
    std::vector<const CrowdItem*> _nearTriggers;  // met by the member being scanned

    std::vector<PairEntry> _current;
    std::vector<PairEntry> _previous;
    std::vector<Event> _events;
    std::vector<RawContact> _contacts;
    Collision _collision;
};

}  // namespace engine
