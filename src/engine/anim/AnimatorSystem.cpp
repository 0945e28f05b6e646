#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"

namespace engine {

void AnimatorSystem::OnLateFrame(float deltaTime)
{
    const Transform* camera = _viewer.Get();
    const Vector3 eye = camera != nullptr ? camera->GetPosition() : Vector3(0.0f);
    constexpr float NEAR2 = Animator::DETAIL_NEAR * Animator::DETAIL_NEAR;
    constexpr float FAR2 = Animator::DETAIL_FAR * Animator::DETAIL_FAR;
    ++_frame;
    // Evaluation runs no game code, so the list cannot change under the loop.
    for (std::size_t i = 0; i < _animators.size(); ++i) {
        Animator* a = _animators[i];
        unsigned period = 1;
        if (camera != nullptr && a->_detailByDistance) {
            const Vector3 d = a->GetTransform()->GetPosition() - eye;
            const float d2 = glm::dot(d, d);
            period = d2 > FAR2 ? 4 : (d2 > NEAR2 ? 2 : 1);
        }
        // Far ones take turns by their place in the list, so each frame poses a share of them.
        a->_poseDue = (_frame + i) % period == 0;
        a->_shared = period == 4 ? &_shared : nullptr;
        a->Evaluate(deltaTime);
        a->_poseDue = true;
        a->_shared = nullptr;
    }
}

void AnimatorSystem::Register(Animator* animator)
{
    if (animator->_systemIndex >= 0) return;
    animator->_systemIndex = static_cast<int>(_animators.size());
    _animators.push_back(animator);
}

// Swap-remove keeps unregistering O(1) with thousands of crowd animators.
void AnimatorSystem::Unregister(Animator* animator)
{
    const int i = animator->_systemIndex;
    if (i < 0 || i >= static_cast<int>(_animators.size()) || _animators[static_cast<std::size_t>(i)] != animator) return;
    Animator* last = _animators.back();
    _animators[static_cast<std::size_t>(i)] = last;
    last->_systemIndex = i;
    _animators.pop_back();
    animator->_systemIndex = -1;
}

}  // namespace engine
