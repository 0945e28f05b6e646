/*
 * A sequence step that hands its settings to FadeAlpha and supplies the write to a canvas group.
 */
#include "sequences/FadeAlphaCanvasGroup.h"

#include "engine/assets/FieldList.h"
#include "sequences/FadeAlpha.h"
#include "sequences/SequenceRegistry.h"

void FadeAlphaCanvasGroup::Reflect(engine::FieldList<FadeAlphaCanvasGroup>& f)
{
    f.Field("_canvasGroups", &FadeAlphaCanvasGroup::_canvasGroups)
        .Field("_start", &FadeAlphaCanvasGroup::_start)
        .Field("_end", &FadeAlphaCanvasGroup::_end)
        .Field("_time", &FadeAlphaCanvasGroup::_time);
}

engine::Routine FadeAlphaCanvasGroup::Do()
{
    engine::Ref<engine::CanvasGroup> group = _canvasGroups;
    return FadeAlpha(
        _start, _end, _time,
        [group](float alpha) {
            // Tested on each write, as the group may be destroyed mid-fade. From 0 to 1 over 2
            // seconds, 0.5 seconds elapsed writes 0.25.
            if (group) group->SetAlpha(alpha);
        },
        true);
}

THRONG_REGISTER_SEQUENCE(FadeAlphaCanvasGroup)
