/*
 * Records a moving object's path as points in world space. Simulate first ages and drops points,
 * then appends at most one, so the list stays ordered oldest first, which both expiry and the cap
 * rely on. Clearing also forgets the last recorded place, so the next point is taken without a
 * distance test.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/assets/FieldList.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderScene.h"

THRONG_REGISTER_COMPONENT(engine::TrailRenderer, "TrailRenderer")

namespace engine {

void TrailRenderer::Reflect(FieldList<TrailRenderer>& fields)
{
    fields.Field("time", &TrailRenderer::_time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("maxPoints", &TrailRenderer::maxPoints)
        .Field("material", &TrailRenderer::_material);
}

TrailRenderer::TrailRenderer() = default;
TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::SetTime(float seconds)
{
    _time = seconds;
    if (_time < 0.0f) Clear();
}

void TrailRenderer::Simulate(float deltaTime)
{
    // Reflect exposes _time directly, so a negative value can arrive without going through
    // SetTime.
    if (_time < 0.0f) {
        Clear();
        return;
    }
    for (auto& p : _points) p.age += deltaTime;
    // Oldest first: the expired points form a prefix.
    std::size_t expired = 0;
    while (expired < _points.size() && _points[expired].age > _time) ++expired;
    // An age equal to _time survives: at time 0.4, ages 0.5, 0.4 and 0.1 lose just the first.
    if (expired > 0) _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(expired));

    // Aging has already run, so a trail that stops emitting still fades out.
    if (!emitting || GetGameObject() == nullptr || maxPoints <= 0) return;
    const Vector3 here = GetTransform()->GetPosition();
    // Measured from the last recorded place, not the newest live point: a trail that has
    // faded out behind a resting object stays empty until the object moves on.
    if (_hasLast && glm::distance(_lastRecorded, here) < minVertexDistance) return;
    // At the cap the oldest point makes room: with maxPoints 256, the 257th point pushes out the
    // first before its time.
    if (static_cast<int>(_points.size()) >= maxPoints) _points.erase(_points.begin());
    _points.push_back(TrailPoint{here, 0.0f});
    _lastRecorded = here;
    _hasLast = true;
}

void TrailRenderer::OnEnable()
{
    if (_points.capacity() < static_cast<std::size_t>(std::max(0, maxPoints))) {
        _points.reserve(static_cast<std::size_t>(std::max(0, maxPoints)));
    }
    if (RenderScene* scene = RenderScene::Current()) scene->Add(this);
}

void TrailRenderer::OnDisable()
{
    if (RenderScene* scene = RenderScene::Find()) scene->Remove(this);
    // Without this, enabling again elsewhere would stretch the ribbon from the old place.
    Clear();
}

}  // namespace engine
