#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Fades an image colour's alpha from _start to _end over _time seconds, keeping its red, green and blue.
class FadeAlphaUiImage final : public ISequence {
    THRONG_SEQUENCE(FadeAlphaUiImage)
public:
    void Init() override {}
    engine::Routine Do() override;

private:
    engine::Ref<engine::Image> _image;
    float _start = 0.0f;
    float _end = 0.0f;
    float _time = 0.0f;
};
