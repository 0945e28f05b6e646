#include "engine/render/RenderScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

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
    _finished.clear();
    for (ParticleSystem* p : _particles.Items()) {
        const bool wasPlaying = p->IsPlaying();
        p->Simulate(deltaTime);
        if (wasPlaying && !p->IsPlaying() && p->stopAction != ParticleStopAction::None) _finished.emplace_back(p);
    }
    for (TrailRenderer* t : _trails.Items()) t->Simulate(deltaTime);
    for (auto& ref : _finished) {
        ParticleSystem* p = ref.Get();
        if (p == nullptr || p->IsPlaying()) continue;
        if (p->stopAction == ParticleStopAction::Destroy) Object::Destroy(p->GetGameObject());
        else if (p->stopAction == ParticleStopAction::Disable) p->GetGameObject()->SetActive(false);
    }
    _finished.clear();
}

void RenderScene::OnRender()
{
    // Index loop: a handler may enable or disable cameras.
    for (std::size_t i = 0; i < _cameras.Items().size(); ++i) {
        Camera* c = _cameras.Items()[i];
        c->OnPreCull.Invoke(*c);
    }
}

void RenderScene::Add(MeshRenderer* r)
{
    r->_listedMesh = r->_mesh;
    _meshes[static_cast<std::size_t>(r->_listedMesh)].Add(r, r->_slot);
}
void RenderScene::Remove(MeshRenderer* r) { _meshes[static_cast<std::size_t>(r->_listedMesh)].Remove(r->_slot); }
void RenderScene::Add(SkinnedMeshRenderer* r) { _skinned.Add(r, r->_slot); }
void RenderScene::Remove(SkinnedMeshRenderer* r) { _skinned.Remove(r->_slot); }
void RenderScene::Add(ParticleSystem* p) { _particles.Add(p, p->_slot); }
void RenderScene::Remove(ParticleSystem* p) { _particles.Remove(p->_slot); }
void RenderScene::Add(TrailRenderer* t) { _trails.Add(t, t->_slot); }
void RenderScene::Remove(TrailRenderer* t) { _trails.Remove(t->_slot); }
void RenderScene::Add(TextMesh* t) { _texts.Add(t, t->_slot); }
void RenderScene::Remove(TextMesh* t) { _texts.Remove(t->_slot); }
void RenderScene::Add(Camera* c) { _cameras.Add(c, c->_slot); }
void RenderScene::Remove(Camera* c) { _cameras.Remove(c->_slot); }
void RenderScene::Add(Light* l) { _lights.Add(l, l->_slot); }
void RenderScene::Remove(Light* l) { _lights.Remove(l->_slot); }

}  // namespace engine
