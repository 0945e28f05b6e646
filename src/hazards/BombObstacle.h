#pragma once

#include "engine/core/Routine.h"
#include "hazards/AnimatedObstacle.h"

namespace engine {
class GameObject;
class SphereCollider;
}  // namespace engine

/// Animated hazard that blows up at its first contact: its blast volume opens for 0.1 s and
/// kills whoever touches it, then the explosion effect shows and the model disappears.
class BombObstacle final : public AnimatedObstacle {
    THRONG_COMPONENT(BombObstacle)
public:
    /// Starts the explosion, then returns _hitDamage.
    int Damage() override;
    /// Opens the blast volume (radius 0.85) and starts one BombTimer.
    void ExplosionBomb();

    static constexpr float BLAST_RADIUS = 0.85f;

private:
    engine::Routine BombTimer();

    engine::Ref<engine::GameObject> _bomb;
    engine::Ref<engine::GameObject> _explosionFX;
    engine::Ref<engine::SphereCollider> _sphereCollider;
};
