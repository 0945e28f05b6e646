/*
 * Sways an object by aiming it at a point driven by a lagging copy of its parent's anchor. Start
 * puts the copy on the anchor so that no offset exists yet; each fixed step then filters the
 * offset, moves the copy and turns the object.
 */
#include "hazards/AngularSpring.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quat.h"

void AngularSpring::Reflect(engine::FieldList<AngularSpring>& f)
{
    f.Field("amplitude", &AngularSpring::amplitude)
        .Field("rigidity", &AngularSpring::rigidity)
        .Field("damping", &AngularSpring::damping);
}

void AngularSpring::Start()
{
    const engine::Transform* parent = GetTransform()->GetParent();
    if (parent == nullptr) return;
    localUp = glm::vec3(0.0f, 1.0f, 0.0f);
    up = parent->TransformPoint(localUp);
    u = up;
}

void AngularSpring::FixedUpdate()
{
    engine::Transform* t = GetTransform();
    const engine::Transform* parent = t->GetParent();
    if (parent == nullptr) return;
    const float dt = engine::Time::FixedDeltaTime();
    const glm::vec3 target = parent->TransformPoint(localUp);
    du = target - up;
    // With a 0.02 s step and the default rates, an offset of 1 takes duOld from 0 to 0.2, and up
    // then moves by 0.2.
    duOld = duOld + (du - duOld) * rigidity * dt;
    up = up + duOld * damping * dt;
    // The y part is dropped, so vertical lag adds no swing.
    d = glm::vec3(duOld.x, 0.0f, duOld.z) * amplitude + target;
    t->LookAt(d, parent->Forward());
    // The fixed correction leaves the object's own up axis on the aim line.
    t->SetRotation(t->GetRotation() * engine::Quat::Euler(-90.0f, 0.0f, 180.0f));
}

THRONG_REGISTER_COMPONENT(AngularSpring, "AngularSpring")
