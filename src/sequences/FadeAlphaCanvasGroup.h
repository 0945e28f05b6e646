#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Fades a canvas group's alpha from _start to _end over _time seconds (_canvasGroups holds one group).
class FadeAlphaCanvasGroup final : public ISequence {
    THRONG_SEQUENCE(FadeAlphaCanvasGroup)
public:
    void Init() override {}
    engine::Routine Do() override;

private:
    engine::Ref<engine::CanvasGroup> _canvasGroups;
    float _start = 0.0f;
    float _end = 0.0f;
    float _time = 0.0f;
};
