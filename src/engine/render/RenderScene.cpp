/*
 * Keeps the lists of enabled drawables, cameras and lights, runs particles and trails once a
 * frame, and blends drawn poses between fixed steps. A listed component holds its own slot,
 * through which it is removed and its pose is found. OnFixedStepBegin and OnFixedStepEnd record
 * the poses around a step; the DrawMatrix overloads then blend by InterpolationFraction, or give
 * the live matrix where no pose is kept. Playing particle systems stand in a second list, so idle
 * ones are not simulated.
 */
#include "engine/render/RenderScene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

// Creates the scene on first use, so it suits enabling. Code that only leaves or updates a scene
// calls Find, which may return nullptr but never creates one.
RenderScene* RenderScene::Current()
{
    World* w = World::Current();
    return w ? &w->GetOrAddSystem<RenderScene>() : nullptr;
}

RenderScene* RenderScene::Find()
{
    World* w = World::Current();
    return w ? w->GetSystem<RenderScene>() : nullptr;
}

void RenderScene::OnLateFrame(float deltaTime)
{
    // Stop actions disable or destroy objects, which edits the lists: run them after the loop.
    // Only playing systems are simulated: an idle one's simulation changes nothing.
    _finished.clear();
    // Called for its sorting: systems are simulated, and later finished, in slot order.
    PlayingParticleSystems();
    for (ParticleSystem* p : _playing) {
        p->Simulate(deltaTime);
        if (!p->IsPlaying() && p->stopAction != ParticleStopAction::None) _finished.emplace_back(p);
    }
    // Clearing _awake lets Wake list the system again when it is next played. Erasing keeps the
    // order of the others, so _playingSorted still holds.
    std::erase_if(_playing, [](ParticleSystem* p) {
        if (p->IsPlaying()) return false;
        p->_awake = false;
        return true;
    });
    for (TrailRenderer* t : _trails.Items()) t->Simulate(deltaTime);
    for (auto& ref : _finished) {
        ParticleSystem* p = ref.Get();
        // An action run earlier in this loop may have destroyed this system or played it again, so
        // both are checked anew.
        if (p == nullptr || p->IsPlaying()) continue;
        if (p->stopAction == ParticleStopAction::Destroy) Object::Destroy(p->GetGameObject());
        else if (p->stopAction == ParticleStopAction::Disable) p->GetGameObject()->SetActive(false);
    }
    _finished.clear();
}

const std::vector<ParticleSystem*>& RenderScene::PlayingParticleSystems() const
{
    // Sorts only after Wake or Remove has upset the order. Slots are unique, so the order does not
    // depend on which system was woken first.
    if (!_playingSorted) {
        std::sort(_playing.begin(), _playing.end(), [](const ParticleSystem* a, const ParticleSystem* b) { return a->_slot < b->_slot; });
        _playingSorted = true;
    }
    return _playing;
}

void RenderScene::OnRender()
{
    // Index loop: a handler may enable or disable cameras.
    for (std::size_t i = 0; i < _cameras.Items().size(); ++i) {
        Camera* c = _cameras.Items()[i];
        c->OnPreCull.Invoke(*c);
    }
}

namespace {

// The passes around every fixed step go over the packed poses in order; what each waits on
// is its transform, then the transform its version and matrix are read from (its parent for
// a crowd member's model), scattered over memory. Both are fetched some items ahead so that
// the misses overlap.
constexpr std::size_t AHEAD = 8;

// Calls f on the entries in list order. At i = 4 it fetches the transform of item 20 and the
// source of item 12, whose own transform was asked for eight turns before. The count is read once,
// so f must not add or remove entries.
template <class T, class F> void StreamPoses(PosedList<T>& list, F& f)
{
    auto& entries = list.Entries();
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 * AHEAD < n) PrefetchTransform(entries[i + 2 * AHEAD].transform);
        if (i + AHEAD < n) {
            const Transform* source = entries[i + AHEAD].pose.Source();
            // Source is nullptr until a step has chosen one, and often is the transform fetched
            // already.
            if (source != nullptr && source != entries[i + AHEAD].transform) PrefetchTransform(source);
        }
        f(entries[i].pose, *entries[i].transform);
    }
}

}  // namespace

template <class F> void RenderScene::ForEachPose(F&& f)
{
    for (auto& list : _meshes) StreamPoses(list, f);
    StreamPoses(_skinned, f);
    StreamPoses(_texts, f);
    for (Tracked& t : _tracked) {
        // OnFixedStepBegin drops dead entries, but a transform can also die during the step,
        // before the closing pass.
        if (t.transform) f(t.pose, *t.transform);
    }
}

void RenderScene::OnFixedStepBegin()
{
    World* w = World::Current();
    if (!_interpolation || w == nullptr) return;
    std::erase_if(_tracked, [](const Tracked& t) { return !t.transform; });
    // A pose knows by this number which step it has recorded. Both passes and Draw read the same
    // counter, so they have to agree on its value for a given step.
    const long long step = w->GetTime().fixedStepCount;
    ForEachPose([step](InterpolatedPose& pose, const Transform& t) { pose.BeginStep(t, step); });
}

void RenderScene::OnFixedStepEnd()
{
    World* w = World::Current();
    if (!_interpolation || w == nullptr) return;
    const long long step = w->GetTime().fixedStepCount;
    ForEachPose([step](InterpolatedPose& pose, const Transform& t) { pose.EndStep(t, step); });
}

// How far the frame is past the last fixed step, as a part of one step: with time 1.015, fixedTime
// 1.0 and fixedDeltaTime 0.02 it is 0.75.
float RenderScene::InterpolationFraction() const
{
    World* w = World::Current();
    if (!_interpolation || w == nullptr) return 0.0f;
    const TimeState& t = w->GetTime();
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(t.fixedDeltaTime > 0.0f)) return 0.0f;
    return std::clamp(static_cast<float>((t.time - t.fixedTime) / t.fixedDeltaTime), 0.0f, 1.0f);
}

namespace {

// The result refers either to the transform's own matrix or to blended, so the caller must keep
// blended alive as long as it uses the result.
const glm::mat4& Draw(const InterpolatedPose& pose, const Transform& t, bool on, float fraction, glm::mat4& blended)
{
    World* w = World::Current();
    if (!on || w == nullptr) return t.LocalToWorldMatrix();
    return pose.DrawMatrix(t, w->GetTime().fixedStepCount, fraction, blended);
}

// Listed components have a pose; the unlisted are drawn where they are.
const glm::mat4& DrawListed(const InterpolatedPose* pose, const Transform& t, bool on, float fraction, glm::mat4& blended)
{
    if (pose == nullptr) return t.LocalToWorldMatrix();
    return Draw(*pose, t, on, fraction, blended);
}

}  // namespace

const glm::mat4& RenderScene::DrawMatrix(const MeshRenderer& r, glm::mat4& blended) const
{
    // The slot is an index into the list of _listedMesh, which can differ from _mesh until Relist
    // has run. An unlisted renderer has slot -1 and so no pose.
    return DrawListed(_meshes[static_cast<std::size_t>(r._listedMesh)].Pose(r._slot), *r.GetTransform(), _interpolation, InterpolationFraction(), blended);
}

const glm::mat4& RenderScene::DrawMatrix(const SkinnedMeshRenderer& r, glm::mat4& blended) const
{
    return DrawListed(_skinned.Pose(r._slot), *r.GetTransform(), _interpolation, InterpolationFraction(), blended);
}

const glm::mat4& RenderScene::DrawMatrix(const Renderer& r, glm::mat4& blended) const
{
    // Picks the overload by the actual type, as each kind keeps its poses in its own list. Other
    // renderers have no pose and are drawn live.
    if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&r)) return DrawMatrix(*skinned, blended);
    if (const auto* mesh = dynamic_cast<const MeshRenderer*>(&r)) return DrawMatrix(*mesh, blended);
    return r.GetTransform()->LocalToWorldMatrix();
}

const glm::mat4& RenderScene::DrawMatrix(const TextMesh& t, glm::mat4& blended) const
{
    return DrawListed(_texts.Pose(t._slot), *t.GetTransform(), _interpolation, InterpolationFraction(), blended);
}

// Records poses for a transform that need not belong to a listed component. Tracking it twice
// keeps the first entry and its recorded motion.
void RenderScene::Track(const Transform& t)
{
    for (const Tracked& k : _tracked) {
        if (k.transform.Get() == &t) return;
    }
    _tracked.push_back(Tracked{Ref<Transform>(const_cast<Transform*>(&t)), InterpolatedPose{}});
}

const glm::mat4& RenderScene::DrawMatrix(const Transform& t, glm::mat4& blended) const
{
    for (const Tracked& k : _tracked) {
        if (k.transform.Get() == &t) return Draw(k.pose, t, _interpolation, InterpolationFraction(), blended);
    }
    return t.LocalToWorldMatrix();
}

void RenderScene::Add(MeshRenderer* r)
{
    // Remembers which list holds the renderer, since _mesh may change while it is listed.
    r->_listedMesh = r->_mesh;
    _meshes[static_cast<std::size_t>(r->_listedMesh)].Add(r, r->_slot);
}
void RenderScene::Remove(MeshRenderer* r) { _meshes[static_cast<std::size_t>(r->_listedMesh)].Remove(r->_slot); }
// Carries the pose along, so changing the mesh in mid-motion does not make the object jump; a
// fresh pose would draw it live until a whole step was recorded.
void RenderScene::Relist(MeshRenderer* r)
{
    InterpolatedPose pose;
    // Must run before _listedMesh changes, while the slot still belongs to the old list.
    _meshes[static_cast<std::size_t>(r->_listedMesh)].Remove(r->_slot, &pose);
    r->_listedMesh = r->_mesh;
    _meshes[static_cast<std::size_t>(r->_listedMesh)].Add(r, r->_slot, pose);
}
// Each new listing starts with a fresh pose, so motion from before a disable is not blended in.
void RenderScene::Add(SkinnedMeshRenderer* r) { _skinned.Add(r, r->_slot); }
void RenderScene::Remove(SkinnedMeshRenderer* r) { _skinned.Remove(r->_slot); }
void RenderScene::Add(ParticleSystem* p)
{
    _particles.Add(p, p->_slot);
    if (p->IsPlaying()) Wake(p);  // played before it was enabled
}
void RenderScene::Remove(ParticleSystem* p)
{
    // With slots 0 to 3, removing slot 1 gives it to the system from slot 3, which then sorts
    // before slot 2.
    if (!_particles.Remove(p->_slot)) return;
    _playingSorted = false;  // the last one took its place
    if (p->_awake) {
        // _playing holds bare pointers, so a system that leaves must go from it too or the next
        // frame would still simulate it.
        std::erase(_playing, p);
        p->_awake = false;
    }
}
void RenderScene::Wake(ParticleSystem* p)
{
    // Keeps a system from being listed, and so simulated, twice a frame. An unlisted one has no
    // slot to sort by and waits for Add.
    if (p->_awake || p->_slot < 0) return;
    p->_awake = true;
    _playing.push_back(p);
    _playingSorted = false;
}
// Of the kinds from here on only texts have a draw pose; ForEachPose does not visit trails,
// cameras or lights.
void RenderScene::Add(TrailRenderer* t) { _trails.Add(t, t->_slot); }
void RenderScene::Remove(TrailRenderer* t) { _trails.Remove(t->_slot); }
void RenderScene::Add(TextMesh* t) { _texts.Add(t, t->_slot); }
void RenderScene::Remove(TextMesh* t) { _texts.Remove(t->_slot); }
void RenderScene::Add(Camera* c) { _cameras.Add(c, c->_slot); }
void RenderScene::Remove(Camera* c) { _cameras.Remove(c->_slot); }
void RenderScene::Add(Light* l) { _lights.Add(l, l->_slot); }
void RenderScene::Remove(Light* l) { _lights.Remove(l->_slot); }

}  // namespace engine
