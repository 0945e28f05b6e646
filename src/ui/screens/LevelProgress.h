#pragma once

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class FinishLineLogic;

/// The play screen's progress bar: fills as the crowd's leader makes its way from the start
/// (the world origin, where every run begins) to the level's finish line, and never empties
/// again while the screen is shown.
class LevelProgress final : public engine::Component {
    THRONG_COMPONENT(LevelProgress)
public:
    /// Share of the way from start to finish covered at position `at`, in [0, 1]: 1 minus
    /// the straight distance left over the whole distance, so a turning road still fills.
    static float Fraction(const glm::vec3& start, const glm::vec3& at, const glm::vec3& finish);

    void OnEnable() override;
    void Update() override;

private:
    engine::Ref<engine::Image> _fill;
    engine::Ref<FinishLineLogic> _finish;
    float _best = 0.0f;
};
