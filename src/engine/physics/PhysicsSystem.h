#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/WorldSystem.h"
#include "engine/math/MathTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class PhysicsWorld;

/// The World's physics: a Bullet dynamics world mirroring the Rigidbody and Collider
/// components, stepped once per fixed step after every FixedUpdate. Before the step,
/// transforms changed by code or animation are pushed into Bullet, drag is applied, and
/// dynamic bodies of soft layer pairs (PhysicsLayers) are kept apart by the crowd separation
/// (SoftContactSolver) instead of Bullet contacts; after it, dynamic bodies' poses are
/// written back and contacts are reported: the touching collider pairs are diffed against
/// the previous step's (sorted by collider slot, so the order is repeatable and the work
/// grows with the number of pairs, not its square), and OnTriggerEnter/OnTriggerExit/
/// OnCollisionEnter go to both sides. Created on first use by the physics components:
/// World::Current()->GetOrAddSystem<PhysicsSystem>(). The components reach its inside
/// (PhysicsWorld.h); game code uses this face, mostly through Physics.
class PhysicsSystem final : public WorldSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// Joins what was made since the last step, so it enters the world at the same point of
    /// the frame whether or not something queried the world before the frame began.
    void OnFrameStart(float deltaTime) override;
    void OnFixedStep(float fixedDeltaTime) override;

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                 RaycastHit& hit);
    Vector3 GetGravity() const;
    void SetGravity(const Vector3& gravity);

    /// Bodies and colliders currently simulated.
    std::size_t BodyCount() const;
    std::size_t ColliderCount() const;
    /// Touching collider pairs found by the last step.
    std::size_t TouchingPairCount() const;
    /// Crowd members on open ground are moved by a crowd step of their own instead of as
    /// Bullet bodies (on by default); off, every body is a Bullet body.
    void SetCrowdFastPath(bool on);
    /// Bodies the crowd step moves now.
    std::size_t FastBodyCount() const;

private:
    friend class PhysicsWorld;  // its inside, reached through PhysicsWorld::Of
    std::unique_ptr<PhysicsWorld> _world;
};

}  // namespace engine
