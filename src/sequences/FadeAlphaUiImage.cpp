/*
 * A sequence step that fades an image through FadeAlpha, which supplies only the alpha; the other
 * channels come from a colour captured at the start.
 */
#include "sequences/FadeAlphaUiImage.h"

#include "engine/assets/FieldList.h"
#include "sequences/FadeAlpha.h"
#include "sequences/SequenceRegistry.h"

void FadeAlphaUiImage::Reflect(engine::FieldList<FadeAlphaUiImage>& f)
{
    f.Field("_image", &FadeAlphaUiImage::_image)
        .Field("_start", &FadeAlphaUiImage::_start)
        .Field("_end", &FadeAlphaUiImage::_end)
        .Field("_time", &FadeAlphaUiImage::_time);
}

engine::Routine FadeAlphaUiImage::Do()
{
    // The lambda captures this copy and the colour, not the step itself, so its writes don't
    // depend on the step's fields.
    engine::Ref<engine::Image> image = _image;
    // The colour is taken once: a tint set by someone else during the fade is overwritten.
    const engine::Color color = image ? image->GetColor() : engine::Color::White();
    return FadeAlpha(
        _start, _end, _time,
        [image, color](float alpha) {
            if (image) image->SetColor(engine::Color{color.r, color.g, color.b, alpha});
        },
        true);
}

THRONG_REGISTER_SEQUENCE(FadeAlphaUiImage)
