/*
 * Start launches one coroutine that alternates a wait with an instantiation at a random horizontal
 * offset.
 */
#include "prototype/Spawner.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

void Spawner::Reflect(engine::FieldList<Spawner>& f) { f.Field("characterTemplate", &Spawner::characterTemplate); }

void Spawner::Start() { StartCoroutine(Spawn()); }

engine::Routine Spawner::Spawn()
{
    // One routine that loops, rather than one that restarts itself: the same timing.
    for (;;) {
        co_await engine::WaitForSeconds{1.0f};
        // The wait comes before this test, so an unset template still suspends on each pass
        // instead of spinning.
        if (!characterTemplate) continue;
        const engine::Transform* t = GetTransform();
        // The axes are drawn separately, so copies fill a square.
        const glm::vec3 offset(engine::Random::Range(-0.5f, 0.5f), 0.0f, engine::Random::Range(-0.5f, 0.5f));
        engine::Instantiate(*characterTemplate, t->GetPosition() + offset, t->GetRotation());
    }
}

THRONG_REGISTER_COMPONENT(Spawner, "Spawner")
