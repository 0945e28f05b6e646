#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"

namespace engine {

void AnimatorSystem::OnLateFrame(float deltaTime)
{
    // Evaluation runs no game code, so the list cannot change under the loop.
    for (Animator* a : _animators) a->Evaluate(deltaTime);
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
