#pragma once

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "hazards/IFallable.h"

namespace engine {
class Collider;
}

/// Ground sensor of an enemy character, on a trigger volume: once it has touched ground
/// (tag "Ground"), a frame with no ground contact makes the character fall.
class Fall final : public engine::Component {
    THRONG_COMPONENT(Fall)
public:
    /// The character told to fall (the enemy's CharacterAnim).
    engine::Ref<IFallable> characterAnim;
    /// Ground contacts counted this frame.
    int n = 0;
    /// Colliders inside the volume, in entry order (duplicates when entered twice).
    std::vector<engine::Ref<engine::Collider>> list1;
    /// The sensor has touched ground at least once; stays set.
    bool isFallEnable = false;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
