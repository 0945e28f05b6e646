#include "hazards/Fall.h"

#include <algorithm>

#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void Fall::Reflect(engine::FieldList<Fall>& f) { f.Field("characterAnim", &Fall::characterAnim); }

void Fall::Awake()
{
    // A sensor rarely holds more than a few road pieces and bodies; no growth while running.
    list1.reserve(16);
}

void Fall::OnTriggerEnter(engine::Collider& other) { list1.emplace_back(&other); }

void Fall::OnTriggerExit(engine::Collider& other)
{
    auto it = std::find_if(list1.begin(), list1.end(), [&](const auto& ref) { return ref.Get() == &other; });
    if (it != list1.end()) list1.erase(it);
}

void Fall::Update()
{
    // Colliders destroyed inside the volume send no exit: drop them here.
    std::erase_if(list1, [](const auto& ref) { return !ref; });
    n = 0;
    for (const auto& ref : list1) {
        if (ref->GetGameObject()->CompareTag("Ground")) ++n;
    }
    if (n > 0) {
        isFallEnable = true;
    } else if (isFallEnable && characterAnim) {
        characterAnim->Fall();
    }
}

THRONG_REGISTER_COMPONENT(Fall, "Fall")
