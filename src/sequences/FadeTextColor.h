#pragma once

#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"
#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Fades a 3D text colour's alpha from _start to _end over _time seconds, keeping its red, green and blue.
class FadeTextColor final : public ISequence {
    THRONG_SEQUENCE(FadeTextColor)
public:
    void Init() override {}
    engine::Routine Do() override;

private:
    engine::Ref<engine::TextMesh> _text;
    float _start = 0.0f;
    float _end = 0.0f;
    float _time = 0.0f;
};
