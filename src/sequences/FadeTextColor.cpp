/*
 * A sequence step that fades a 3D text through FadeAlpha, rebuilding the colour from captured
 * channels and the alpha of each pass.
 */
#include "sequences/FadeTextColor.h"

#include "engine/assets/FieldList.h"
#include "sequences/FadeAlpha.h"
#include "sequences/SequenceRegistry.h"

void FadeTextColor::Reflect(engine::FieldList<FadeTextColor>& f)
{
    f.Field("_text", &FadeTextColor::_text)
        .Field("_start", &FadeTextColor::_start)
        .Field("_end", &FadeTextColor::_end)
        .Field("_time", &FadeTextColor::_time);
}

// The loop's last pass already writes _end, so the text fade adds no final write.
engine::Routine FadeTextColor::Do()
{
    engine::Ref<engine::TextMesh> text = _text;
    // Do has no co_await of its own, so the colour is read when Do is called, before the fade's
    // first pass. White stands in when there is no text.
    const engine::Color color = text ? text->GetColor() : engine::Color::White();
    return FadeAlpha(
        _start, _end, _time,
        [text, color](float alpha) {
            if (text) text->SetColor(engine::Color{color.r, color.g, color.b, alpha});
        },
        false);
}

THRONG_REGISTER_SEQUENCE(FadeTextColor)
