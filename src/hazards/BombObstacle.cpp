/*
 * Sets the bomb off when its damage is asked for: the blast sphere opens at once, and a coroutine
 * then times the effect, the sphere's closing and the bomb's disappearance.
 */
#include "hazards/BombObstacle.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"

#include <vector>

void BombObstacle::Reflect(engine::FieldList<BombObstacle>& f)
{
    f.Field("_bomb", &BombObstacle::_bomb)
        .Field("_explosionFX", &BombObstacle::_explosionFX)
        .Field("_animator", &BombObstacle::_animator)
        .Field("_sphereCollider", &BombObstacle::_sphereCollider)
        .Field("_delayAnimation", &BombObstacle::_delayAnimation)
        .Field("_hitDamage", &BombObstacle::_hitDamage);
}

int BombObstacle::Damage()
{
    // Asking for the damage has a side effect: it starts the blast. The value is returned without
    // waiting for the timer, which runs on over later frames.
    ExplosionBomb();
    return _hitDamage;
}

void BombObstacle::ExplosionBomb()
{
    if (_sphereCollider) {
        _sphereCollider->SetEnabled(true);
        _sphereCollider->SetRadius(BLAST_RADIUS);
    }
    StartCoroutine(BombTimer());
}

engine::Routine BombObstacle::BombTimer()
{
    co_await engine::WaitForSeconds{0.1f};
    if (_explosionFX) _explosionFX->SetActive(true);
    // The blast sphere has been open for about 0.1 s by now.
    if (_sphereCollider) _sphereCollider->SetEnabled(false);
    co_await engine::WaitForSeconds{0.1f};
    if (_bomb) _bomb->SetActive(false);
    // The bomb has gone: nothing of it is left to touch, so its triggers go too.
    std::vector<engine::Collider*> colliders;
    GetGameObject()->GetComponents<engine::Collider>(colliders);
    for (engine::Collider* c : colliders) c->SetEnabled(false);
    co_await engine::WaitForSeconds{12.0f};
    // Reached about 12.2 s after the hit: 0.1 + 0.1 + 12.
    if (_explosionFX) _explosionFX->SetActive(false);
}

THRONG_REGISTER_COMPONENT(BombObstacle, "BombObstacle")
