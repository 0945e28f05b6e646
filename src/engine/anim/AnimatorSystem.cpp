#include "engine/anim/AnimatorSystem.h"

#include <cstddef>

#include "engine/anim/Animator.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
constexpr std::size_t AHEAD = 8;
}  // namespace

void AnimatorSystem::OnLateFrame(float deltaTime)
{
    const Transform* camera = _viewer.Get();
    const Vector3 eye = camera != nullptr ? camera->GetPosition() : Vector3(0.0f);
    constexpr float NEAR2 = Animator::DETAIL_NEAR * Animator::DETAIL_NEAR;
    constexpr float FAR2 = Animator::DETAIL_FAR * Animator::DETAIL_FAR;
    ++_frame;
    // The distance moves little from one frame to the next, and measuring it is the only read
    // of the animator's transform: each is measured in turns by its place in the list, and at
    // once when new.
    auto measured = [&](const Animator* a, std::size_t place) {
        return camera != nullptr && a->_detailByDistance &&
               (a->_detailPeriod == 0 || (_frame + place) % Animator::DETAIL_MEASURE_FRAMES == 0);
    };
    // Thousands of animators, each a few cache lines of its own, are fetched ahead (the fields
    // an evaluation reads come first in Animator, up to the pose), with the pose when it is
    // due and the transform and its parent when they are measured.
    const std::size_t n = _animators.size();
    // Evaluation runs no game code, so the list cannot change under the loop.
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 * AHEAD < n) {
            const Animator* ahead = _animators[i + 2 * AHEAD];
            PrefetchBytes(ahead, 0, static_cast<std::size_t>(reinterpret_cast<const char*>(&ahead->_pose) -
                                                             reinterpret_cast<const char*>(ahead)));
        }
        if (i + AHEAD < n) {
            const Animator* ahead = _animators[i + AHEAD];
            // A guess: the period may be measured anew.
            const unsigned p = ahead->_detailPeriod > 1 ? ahead->_detailPeriod : 1;
            if (((_frame + i + AHEAD) & (p - 1)) == 0) PrefetchBytes(&ahead->_pose, 0, sizeof(HumanoidPose));
            if (measured(ahead, i + AHEAD)) PrefetchTransform(ahead->GetTransform());
        }
        if (i + AHEAD / 2 < n) {
            const Animator* ahead = _animators[i + AHEAD / 2];
            if (measured(ahead, i + AHEAD / 2)) {
                if (const Transform* parent = ahead->GetTransform()->GetParent()) PrefetchTransform(parent);
            }
        }
        Animator* a = _animators[i];
        unsigned period = 1;
        if (camera != nullptr && a->_detailByDistance) {
            if (measured(a, i)) {
                const Vector3 d = a->GetTransform()->GetPosition() - eye;
                const float d2 = glm::dot(d, d);
                a->_detailPeriod = d2 > FAR2 ? 4 : (d2 > NEAR2 ? 2 : 1);
            }
            period = a->_detailPeriod;
        }
        // Far ones take turns by their place in the list, so each frame poses a share of them.
        // Periods are 1, 2 or 4: a mask, not a division per animator.
        a->_poseDue = ((_frame + i) & (period - 1)) == 0;
        a->_shared = period == 4 ? &_shared : nullptr;
        a->_stride = &_stride;
        a->Evaluate(deltaTime);
        a->_poseDue = true;
        a->_shared = nullptr;
        a->_stride = nullptr;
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
