#pragma once

#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

/// Development builds: shows how long the current run has lasted as minutes, two-digit
/// seconds and tenths, white, then yellow from 26 s and red from 35 s, on unscaled time;
/// logs "Game Timer: Level N <time>" when the run ends.
class TimerLevelDebug : public engine::Component {
    THRONG_COMPONENT(TimerLevelDebug)
public:
    /// Whole seconds of the current (or last) run.
    static int SecondsLevel;

    /// "{0:0}:{1:00}:{2:0}": minutes, two-digit seconds, tenths.
    static void FormatTime(int minutes, int seconds, int tenths, std::string& out);

    bool IsRunning() const { return _isStartTimer; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartTimer();
    void StopTimer();
    void Refresh();

    engine::Ref<engine::Text> _timerText;
    // Unscaled seconds since start at which the run began. Double, so that a long session
    // does not blur the tenths.
    double _lastTime = 0.0;
    bool _isStartTimer = false;
    int _minutes = 0;
    int _seconds = 0;
    float _miliseconds = 0.0f;
    float _timer = 0.0f;
    float _lastTimeLose = 0.0f;
    std::vector<engine::Subscription> _subscriptions;
    std::string _label;
};
