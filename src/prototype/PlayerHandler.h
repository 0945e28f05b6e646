#pragma once

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {
class Animator;
class ParticleSystem;
class Puppet;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

/// A single runner on a physics puppet: hold the pointer to run forward, drag to steer;
/// touching anything not tagged "Ground" knocks it over into a limp ragdoll, once. Keys A
/// (blink) and S (replay the "_Active" fade) are for looking at the effects.
class PlayerHandler final : public engine::Component {
    THRONG_COMPONENT(PlayerHandler)
public:
    /// The puppet; needs at least seven muscles.
    engine::Ref<engine::Puppet> pm;
    /// The animated skeleton's animator.
    engine::Ref<engine::Animator> anim;
    /// Last pointer position, pixels.
    glm::vec3 mousePos{0.0f};
    /// Pointer x as a fraction of the screen width.
    float x = 0.0f;
    /// True while the pointer is held and the runner alive.
    bool isRun = false;
    /// Pointer fraction of the previous frame.
    float xOld = 0.0f;
    /// Own position with y = 0.
    glm::vec3 pos{0.0f};
    /// Trailing point that steers the facing.
    glm::vec3 posOld{0.0f};
    /// Root of the main camera's hierarchy, moved along with the runner.
    engine::Ref<engine::Transform> cam_Root;
    /// Body that carries the running motion.
    engine::Ref<engine::Rigidbody> characterRigidBody;
    /// The puppet's hip body, thrown on a knock-out.
    engine::Ref<engine::Rigidbody> hipsRigidBody;
    bool isDead = false;
    /// Pointer movement of the last frame, fraction of the screen width.
    float dx = 0.0f;
    engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
    /// Seconds since the knock-out, for the "_Dead" fade.
    float deadTime = 0.0f;
    /// Seconds of the "_Active" fade; 1 means no fade running.
    float activeTime = 1.0f;
    /// Carries "_Dead" and "_Active"; made on the first frame.
    engine::MaterialPropertyBlock props;
    engine::Ref<engine::ParticleSystem> hitFX;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine Blink();
};
