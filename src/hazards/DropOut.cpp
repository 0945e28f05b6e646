/*
 * Each LateUpdate turns the drop from the highest point of the current throw into one scale for
 * both the look and the trail width.
 */
#include "hazards/DropOut.h"

#include <algorithm>

#include "engine/assets/FieldList.h"
#include "engine/core/Transform.h"
#include "engine/render/TrailRenderer.h"

void DropOut::Reflect(engine::FieldList<DropOut>& f)
{
    f.Field("_look", &DropOut::_look).Field("_trail", &DropOut::_trail).Field("_depth", &DropOut::_depth).Field("_fade", &DropOut::_fade);
}

void DropOut::LateUpdate()
{
    const float y = GetTransform()->GetPosition().y;
    // Thrown again from above (or seen for the first time): the height to fall from.
    if (!_seen || y > _lastY + 0.5f * _depth) _thrownFrom = y;
    _thrownFrom = std::max(_thrownFrom, y);
    _seen = true;
    _lastY = y;
    // With _depth 1.5 and _fade 2, a drop of 2.5 gives below = 1 and shown = 0.5.
    const float below = _thrownFrom - y - _depth;
    const float shown = _fade > 0.0f ? std::clamp(1.0f - below / _fade, 0.0f, 1.0f) : (below > 0.0f ? 0.0f : 1.0f);
    if (shown == _shown) return;
    _shown = shown;
    if (engine::Transform* look = _look.Get()) look->SetLocalScale(glm::vec3(shown));
    if (engine::TrailRenderer* trail = _trail.Get()) {
        // A negative value means not captured yet; scaling the stored width, not the current one,
        // keeps successive shrinks from compounding.
        if (_trailWidth < 0.0f) _trailWidth = trail->startWidth;
        trail->startWidth = _trailWidth * shown;
    }
}

THRONG_REGISTER_COMPONENT(DropOut, "DropOut")
