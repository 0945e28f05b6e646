/*
 * Puts the lose screen's bar and its two elements into their resting state on enable, and holds a
 * timed fill that Update runs only while _isComplete is false. Both methods share that flag and
 * the start time, and each unset reference is skipped on its own.
 */
#include "ui/screens/SetGameLoseData.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"

void SetGameLoseData::Reflect(engine::FieldList<SetGameLoseData>& f)
{
    f.Field("_timeDuration", &SetGameLoseData::_timeDuration)
        .Field("_progressBarOrange", &SetGameLoseData::_progressBarOrange)
        .Field("_fullRewardGO", &SetGameLoseData::_fullRewardGO)
        .Field("_healthGO", &SetGameLoseData::_healthGO);
}

void SetGameLoseData::OnEnable()
{
    if (_progressBarOrange) _progressBarOrange->SetFillAmount(0.0f);
    _lastTime = static_cast<float>(engine::Time::GetTime());
    _isComplete = false;
    // Shown and hidden again in one step: both elements end hidden on every opening.
    if (_fullRewardGO) _fullRewardGO->SetActive(true);
    if (_healthGO) _healthGO->SetActive(true);
    if (_fullRewardGO) _fullRewardGO->SetActive(false);
    if (_healthGO) _healthGO->SetActive(false);
    _isComplete = true;
}

void SetGameLoseData::Update()
{
    if (_isComplete) return;
    const float elapsed = static_cast<float>(engine::Time::GetTime()) - _lastTime;
    // A duration of 0 fails this test, so the division below never sees it. With a duration of 2
    // and 0.5 seconds elapsed the bar stands at 0.25.
    if (_timeDuration > elapsed) {
        if (_progressBarOrange) _progressBarOrange->SetFillAmount(elapsed / _timeDuration);
        return;
    }
    if (_progressBarOrange) _progressBarOrange->SetFillAmount(1.0f);
    if (_fullRewardGO) _fullRewardGO->SetActive(false);
    if (_healthGO) _healthGO->SetActive(false);
    _isComplete = true;
}

THRONG_REGISTER_COMPONENT(SetGameLoseData, "SetGameLoseData")
