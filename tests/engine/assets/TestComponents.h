/*
 * Declares Probe, a component whose Awake copies what it finds in its fields, so tests can tell
 * whether loading had finished by then.
 */
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"

enum class ProbeMode { Slow, Fast };

// Gives the JSON spelling of each value; the error for a wrong one lists the names in this order.
template <> struct engine::EnumTraits<ProbeMode> {
    static std::span<const engine::EnumName<ProbeMode>> Names()
    {
        // Static, since the returned span only points at the array.
        static const engine::EnumName<ProbeMode> names[] = {{ProbeMode::Slow, "Slow"}, {ProbeMode::Fast, "Fast"}};
        return names;
    }
};

// Carries one field of every kind the loader reads.
class Probe : public engine::Component {
    THRONG_COMPONENT(Probe)
public:
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string label;
    ProbeMode mode = ProbeMode::Slow;
    glm::vec3 offset{0.0f};
    glm::quat turn{1, 0, 0, 0};
    engine::Color color;
    std::vector<int> list;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Probe> other;
    engine::Ref<engine::Transform> anchor;
    std::vector<engine::Ref<engine::Transform>> points;
    std::shared_ptr<engine::Prefab> spawn;
    float ranged = 0.0f;  // declared with the range 0..10

    // No test file uses -1 as a count, so it marks an Awake that hasn't run.
    int countAtAwake = -1;
    bool targetAtAwake = false;
    void Awake() override
    {
        countAtAwake = count;
        targetAtAwake = static_cast<bool>(target);
    }
};
