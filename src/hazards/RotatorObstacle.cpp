/*
 * Start subscribes to the stop and restart events, then starts the bar itself. Both handlers work
 * through isPlay, which gates the per-frame turn in Update.
 */
#include "hazards/RotatorObstacle.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "game/GameEvents.h"

namespace {
void TurnAboutLocalUp(engine::Transform* t, float degrees)
{
    // Multiplying on the right turns about the object's own, possibly tilted, up axis; the reverse
    // order would use the parent's.
    t->SetLocalRotation(t->GetLocalRotation() * engine::Quat::AngleAxis(degrees, glm::vec3(0, 1, 0)));
}
}  // namespace

void RotatorObstacle::Reflect(engine::FieldList<RotatorObstacle>& f)
{
    f.Field("rotationObject", &RotatorObstacle::rotationObject)
        .Field("_InitionalRotation", &RotatorObstacle::_InitionalRotation)
        .Field("isPlay", &RotatorObstacle::isPlay)
        .Field("_rotateSpeed", &RotatorObstacle::_rotateSpeed)
        .Field("_hitDamage", &RotatorObstacle::_hitDamage);
}

void RotatorObstacle::Start()
{
    _subscriptions.push_back(GameEvents::OnStopGame.Subscribe(this, &RotatorObstacle::StopObstacle));
    _subscriptions.push_back(GameEvents::OnRestartGame.Subscribe(this, &RotatorObstacle::StartObstacle));
    // Sets isPlay, so a false value loaded from the field does not outlast Start.
    StartObstacle();
}

void RotatorObstacle::OnDestroy()
{
    _subscriptions.clear();
}

void RotatorObstacle::StartObstacle()
{
    // The turn below adds up over restarts: with 30 degrees, the second start leaves 60 plus any
    // spin.
    isPlay = true;
    // The initial turn always goes to the own transform, even when another one spins.
    TurnAboutLocalUp(GetTransform(), _InitionalRotation);
}

void RotatorObstacle::StopObstacle() { isPlay = false; }

void RotatorObstacle::Update()
{
    if (!isPlay) return;
    engine::Transform* spinning = rotationObject ? rotationObject.Get() : GetTransform();
    TurnAboutLocalUp(spinning, _rotateSpeed * engine::Time::DeltaTime());
}

THRONG_REGISTER_COMPONENT(RotatorObstacle, "RotatorObstacle")
