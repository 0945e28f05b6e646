/*
 * Keeps its own world position between frames and writes it over the one inherited from the
 * parent.
 */
#include "prototype/SmoothMove.h"

#include <algorithm>

#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void SmoothMove::Reflect(engine::FieldList<SmoothMove>& /*f*/) {}

void SmoothMove::OnEnable()
{
    if (const engine::Transform* parent = GetTransform()->GetParent()) pos = parent->GetPosition();
}

void SmoothMove::Update()
{
    const engine::Transform* parent = GetTransform()->GetParent();
    if (parent == nullptr) return;
    // The cap at 1 prevents overshoot on slow frames: 0.01 s gives 0.3, 0.05 s would give 1.5.
    pos = glm::mix(pos, parent->GetPosition(), std::min(1.0f, engine::Time::DeltaTime() * 30.0f));
    GetTransform()->SetPosition(pos);
}

THRONG_REGISTER_COMPONENT(SmoothMove, "SmoothMove")
