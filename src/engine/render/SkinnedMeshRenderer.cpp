#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldList.h"
#include "engine/render/RenderScene.h"

THRONG_REGISTER_COMPONENT(engine::SkinnedMeshRenderer, "SkinnedMeshRenderer")

namespace engine {

namespace {
const HumanoidPose REST_POSE = HumanoidPose::Rest();
}

void SkinnedMeshRenderer::Reflect(FieldList<SkinnedMeshRenderer>& fields)
{
    fields.Field("material", &SkinnedMeshRenderer::_material)
        .Field("accentColor", &SkinnedMeshRenderer::_accentColor)
        .Field("animator", &SkinnedMeshRenderer::_animator)
        .Field("castShadows", &SkinnedMeshRenderer::_castShadows);
}

// Looked up lazily as well, for bodies whose animator was added after them.
Animator* SkinnedMeshRenderer::GetAnimator() const
{
    if (!_animator && GetGameObject() != nullptr) _animator = GetComponentInParent<Animator>();
    return _animator.Get();
}

void SkinnedMeshRenderer::SetAnimator(Animator* animator) { _animator = animator; }

const HumanoidPose& SkinnedMeshRenderer::GetPose() const
{
    const Animator* a = GetAnimator();
    return a ? a->GetPose() : REST_POSE;
}

void SkinnedMeshRenderer::OnEnable()
{
    // The template usually leaves the animator unset: the body sits below its character.
    if (!_animator) _animator = GetComponentInParent<Animator>();
    if (RenderScene* scene = RenderScene::Current()) scene->Add(this);
}

void SkinnedMeshRenderer::OnDisable()
{
    if (RenderScene* scene = RenderScene::Find()) scene->Remove(this);
}

}  // namespace engine
