/*
 * Times a run between game events and shows it on a label. OnGameStart leads to StartTimer, Update
 * then calls Refresh while _isStartTimer is set, and a win, loss or restart leads to StopTimer,
 * which logs the last shown text. The whole seconds also go to the static SecondsLevel, which is
 * shared by all instances and outlives them.
 */
#include "debug/TimerLevelDebug.h"

#include <cmath>
#include <cstdio>

#include "engine/app/Application.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Color.h"
#include "game/GameEvents.h"
#include "saves/Saves.h"
#include "utils/Console.h"

int TimerLevelDebug::SecondsLevel = 0;

void TimerLevelDebug::Reflect(engine::FieldList<TimerLevelDebug>& f) { f.Field("_timerText", &TimerLevelDebug::_timerText); }

void TimerLevelDebug::FormatTime(int minutes, int seconds, int tenths, std::string& out)
{
    // Three ints of at most 11 characters and two colons need 35, so the text always fits.
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%d:%02d:%d", minutes, seconds, tenths);
    out.assign(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void TimerLevelDebug::Start()
{
    // Only the label is hidden outside development builds; the timing and SecondsLevel keep
    // running there.
    if (engine::Text* label = _timerText.Get()) label->GetGameObject()->SetActive(engine::Application::IsDevelopmentBuild());
    _lastTime = engine::Time::UnscaledTime();
    _label.reserve(32);
    _subscriptions.push_back(GameEvents::OnGameStart.Subscribe(this, &TimerLevelDebug::StartTimer));
    _subscriptions.push_back(GameEvents::OnGameWin.Subscribe(this, &TimerLevelDebug::StopTimer));
    _subscriptions.push_back(GameEvents::OnGameLose.Subscribe(this, &TimerLevelDebug::StopTimer));
    _subscriptions.push_back(GameEvents::OnRestartGame.Subscribe(this, &TimerLevelDebug::StopTimer));
}

void TimerLevelDebug::OnDestroy()
{
    _subscriptions.clear();
}

void TimerLevelDebug::StartTimer()
{
    _isStartTimer = true;
    _lastTime = engine::Time::UnscaledTime();
    if (engine::Text* label = _timerText.Get()) label->SetColor(engine::Color::White());
    _lastTimeLose = 0.0f;
}

void TimerLevelDebug::Update()
{
    if (_isStartTimer) Refresh();
}

void TimerLevelDebug::Refresh()
{
    // The subtraction is done in double and only the short difference is narrowed to float.
    _timer = static_cast<float>(engine::Time::UnscaledTime() - _lastTime) + _lastTimeLose;
    _minutes = static_cast<int>(std::floor(_timer / 60.0f));
    _seconds = static_cast<int>(std::floor(_timer - static_cast<float>(_minutes * 60)));
    // For 75.38 s: 1 minute, 15 seconds, and floor(753.8 - 750) = 3 tenths, shown as "1:15:3".
    // Despite its name the field holds tenths.
    _miliseconds = std::floor(_timer * 10.0f - static_cast<float>((_minutes * 60 + _seconds) * 10));
    const int s = _minutes * 60 + _seconds;
    SecondsLevel = s;
    engine::Text* label = _timerText.Get();
    if (label == nullptr) return;
    // Below 26 s the colour is left alone; StartTimer is what turns it white again for a new run.
    if (s >= 26 && s <= 34) label->SetColor(engine::Color::Yellow());
    else if (s >= 35) label->SetColor(engine::Color::Red());
    FormatTime(_minutes, _seconds, static_cast<int>(_miliseconds), _label);
    label->SetText(_label);
}

void TimerLevelDebug::StopTimer()
{
    const engine::Text* label = _timerText.Get();
    const std::string text = label != nullptr ? label->GetText() : std::string();
    // Console::Print writes in development builds only.
    Brisklane::Console::Print("Game Timer: " + std::string("Level ") +
                              std::to_string(Modules::Saves::Saves::LevelComplete().Value() + 1) + " " + text);
    SecondsLevel = _minutes * 60 + _seconds;
    _lastTimeLose = 0.0f;
    _isStartTimer = false;
    _lastTime = engine::Time::UnscaledTime();
}

THRONG_REGISTER_COMPONENT(TimerLevelDebug, "TimerLevelDebug")
