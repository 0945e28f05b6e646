#pragma once

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class SphereCollider;
}  // namespace engine

class Fight;

/// An enemy group on the track: arms itself when the crowd enters its trigger, glides onto
/// the leader once it is within 3 units, and within 1 unit hands its living fighters to the
/// fight manager and starts the fight. Its children are the enemy characters.
class EnemyMover : public engine::Component {
    THRONG_COMPONENT(EnemyMover)
public:
    enum class enemyType { Default = 0, Final = 1 };

    /// Ordinary or final group; set on the template.
    enemyType type = enemyType::Default;
    /// Set once the group has started its fight.
    bool isFight = false;

    /// Enables the ring marker's animator and stops listening: one fight's end only.
    void FightComplete();

    // Read by tests.
    bool IsMove() const { return _isMove; }
    const std::vector<engine::Ref<Fight>>& Fighters() const { return _enemyFight; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Animator> _animatorCircle;
    bool _isCustomTimeFight = false;
    float _timeEnemyCombat = 0.2f;
    float _timePLayerCombat = 0.2f;
    std::vector<engine::Ref<Fight>> _enemyFight;
    glm::vec3 _vel{0.0f};
    bool _isMove = false;
    engine::Ref<engine::SphereCollider> _sphereColliderTrigger;
    engine::Subscription _fightComplete;
};

template <> struct engine::EnumTraits<EnemyMover::enemyType> {
    static std::span<const engine::EnumName<EnemyMover::enemyType>> Names()
    {
        static const engine::EnumName<EnemyMover::enemyType> names[] = {{EnemyMover::enemyType::Default, "Default"},
                                                                         {EnemyMover::enemyType::Final, "Final"}};
        return names;
    }
};
