/*
 * Forwards raycasts and gravity to the PhysicsSystem of the current World, looked up on each call,
 * while the layer functions use the process-wide PhysicsLayers table. Without a current World rays
 * miss, gravity reads as its default and SetGravity does nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/assets/PhysicsLayers.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {
// Even a plain query creates the system when the World has none yet.
PhysicsSystem* System()
{
    World* world = World::Current();
    return world ? &world->GetOrAddSystem<PhysicsSystem>() : nullptr;
}
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      RaycastHit& hit)
{
    PhysicsSystem* s = System();
    return s != nullptr && s->Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask)
{
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask)
{
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}

Vector3 Physics::GetGravity()
{
    PhysicsSystem* s = System();
    return s ? s->GetGravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vector3& gravity)
{
    if (PhysicsSystem* s = System()) s->SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    // The table stores which layers collide, the opposite of ignoring, hence the negation.
    PhysicsLayers::Instance().SetCollides(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB)
{
    return !PhysicsLayers::Instance().Collides(layerA, layerB);
}

}  // namespace engine
