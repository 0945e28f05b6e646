#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SoftContactSolver.h"

class btCollisionObject;
class btCollisionShape;
class btRigidBody;

namespace engine {

class CharacterJoint;
class Collider;
class Rigidbody;

/// The World's physics: a Bullet dynamics world mirroring the Rigidbody and Collider
/// components, stepped once per fixed step after every FixedUpdate. Before the step,
/// transforms changed by code or animation are pushed into Bullet, drag is applied, and
/// dynamic bodies of soft layer pairs (PhysicsLayers) are kept apart by the crowd separation
/// (SoftContactSolver) instead of Bullet contacts; after it, dynamic bodies' poses are written back and contacts are reported: the touching
/// collider pairs are diffed against the previous step's (sorted by collider slot, so the
/// order is repeatable and the work grows with the number of pairs, not its square), and
/// OnTriggerEnter/OnTriggerExit/OnCollisionEnter go to both sides. Created on first use by
/// the physics components: World::Current()->GetOrAddSystem<PhysicsSystem>().
class PhysicsSystem final : public WorldSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void OnFixedStep(float fixedDeltaTime) override;

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 RaycastHit& hit);
    Vector3 GetGravity() const { return _gravity; }
    void SetGravity(const Vector3& gravity);

    /// Applies pending joins and shape changes; runs before every step and query.
    void Flush();

    /// Bodies and colliders currently simulated.
    std::size_t BodyCount() const { return _bodies.size(); }
    std::size_t ColliderCount() const { return _slots.size() - _freeSlots.size(); }
    /// Touching collider pairs found by the last step.
    std::size_t TouchingPairCount() const;

    // Engine-internal: called by the physics components.
    void RequestJoin(Rigidbody& body);
    void Leave(Rigidbody& body);
    void RequestJoin(Collider& collider);
    void Leave(Collider& collider);
    void RequestJoin(CharacterJoint& joint);
    void Leave(CharacterJoint& joint);
    void OnShapeChanged(Collider& collider);
    void OnLayerChanged(Collider& collider);
    /// Rebuilds a simulated body's shape, flags and mass at once.
    void RebuildBody(Rigidbody& body);
    /// Puts a simulated body at pose now (its Transform follows).
    void Teleport(Rigidbody& body, const Vector3& position, const Quaternion& rotation);

private:
    struct Bullet;
    struct Slot {
        Collider* collider = nullptr;
        std::uint32_t gen = 0;
    };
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
    struct RayCallback;

    static Collider* Resolve(const btCollisionObject* object, int childIndex);
    Collider* Valid(std::uint32_t slot, std::uint32_t gen) const;

    void JoinBody(Rigidbody& body);
    void JoinCollider(Collider& collider);
    Rigidbody* OwnerOf(const Collider& collider) const;
    void AllocSlot(Collider& collider);
    void FreeSlot(Collider& collider);
    void SetMovingCounted(Collider& collider, bool counted);
    void DetachFromBody(Collider& collider);
    void AddStandalone(Collider& collider);
    void RemoveStandalone(Collider& collider);
    void RemoveRayCopy(Collider& collider);
    void RebuildStandalone(Collider& collider);
    void MakeKinematic(Collider& collider);
    bool EnsureShape(Collider& collider, std::vector<std::shared_ptr<btCollisionShape>>& retired);
    void UpdateOffset(const Rigidbody& body, Collider& collider);
    void PlaceTriggers(Rigidbody& body);
    void RefreshAllFilters();
    void RefreshSoftMasks();
    void SeparateSoftBodies(float dt);
    void ConnectJoints();
    void Disconnect(CharacterJoint& joint);
    void DisconnectJointsOf(const Rigidbody& body);

    void PreStep(float dt);
    void SyncPoses();
    void PostStep();
    void CollectPairs();
    void DiffPairs();
    void AddEvent(EventType type, const PairEntry* first, const PairEntry* last);
    void Dispatch();
    bool Deliver(const Event& ev, Collider& self, Collider& other, bool selfIsA);

    std::unique_ptr<Bullet> _bt;
    Vector3 _gravity{0.0f, -9.81f, 0.0f};
    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _statics;  // colliders with their own object and no body
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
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

    std::vector<CharacterJoint*> _joints;
    bool _jointsPending = false;  // some joint waits for its bodies

    SoftContactSolver _soft;
    struct SoftBody {
        btRigidBody* body;
        Vector3 start;  // its shape's centre before the separation
    };
    std::vector<SoftBody> _softBodies;  // parallel to the solver's bodies

    // Colliders of equal size share their Bullet shape (a crowd of members holds one).
    std::map<std::array<float, 4>, std::weak_ptr<btCollisionShape>> _shapes;
    std::size_t _shapesAtLastSweep = 0;

    std::vector<PairEntry> _current;
    std::vector<PairEntry> _previous;
    std::vector<Event> _events;
    std::vector<RawContact> _contacts;
    Collision _collision;
};

}  // namespace engine
