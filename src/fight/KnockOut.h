#pragma once

#include <functional>

#include "engine/core/Ref.h"

namespace engine {
class Animator;
class GameObject;
class ParticleSystem;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace engine

/// The death of a character, crowd member and enemy alike: the animated model gives way to
/// the ragdoll, which shows for half a second.
class KnockOut {
public:
    /// What a knock-out changes on a character; any part may be missing.
    struct Parts {
        engine::Rigidbody* body = nullptr;
        engine::Animator* anim = nullptr;
        engine::GameObject* character = nullptr;  // the animated model
        engine::GameObject* ragdoll = nullptr;
        engine::SkinnedMeshRenderer* renderer = nullptr;
        engine::ParticleSystem* fx = nullptr;
    };

    /// Seconds the ragdoll shows.
    static constexpr float RAGDOLL_SHOWN = 0.5f;

    /// The knock-out itself. Out of a fight the model greys and fx plays (in a fight the
    /// fighter's own hit effect shows instead); then own runs (the character's own
    /// bookkeeping); then the body may turn, the animator fades to "Dead" and the ragdoll
    /// replaces the model.
    static void Down(const Parts& parts, bool wasFighting, const std::function<void()>& own);
    /// Hides the ragdoll RAGDOLL_SHOWN seconds from now, if it still exists then.
    static void HideRagdollLater(engine::GameObject* ragdoll);
    /// The animator's fade into "Dead", at a random point of its cycle.
    static void CrossFadeDead(engine::Animator* anim);
    /// A unit impulse of torque about a random axis: the body tumbles as it goes.
    static void RandomTorque(engine::Rigidbody* body);
};
