#include "engine/input/ScriptedInputSource.h"

#include <algorithm>

#include "engine/input/InputSystem.h"

namespace engine {

namespace {

// Frame clocks are sums of float steps: 60 steps of 1/60 s add up to 0.9999997, and an
// event scripted at 1 s must not slip a frame for that. A tenth of a millisecond is far
// below any frame, so no event can come a whole frame early.
constexpr double TIME_TOLERANCE = 1e-4;

}  // namespace

ScriptedInputSource& ScriptedInputSource::At(double time)
{
    _cursor = time;
    return *this;
}

ScriptedInputSource& ScriptedInputSource::After(double seconds)
{
    _cursor += seconds;
    return *this;
}

ScriptedInputSource& ScriptedInputSource::NextFrame()
{
    _barrier = true;
    return *this;
}

ScriptedInputSource& ScriptedInputSource::Add(const InputEvent& event)
{
    Step step;
    step.time = _cursor;
    step.afterFrame = _barrier;
    step.event = event;
    _barrier = false;
    // After every event of the same time, so same-time events keep the order they were added.
    const auto at = std::upper_bound(_steps.begin(), _steps.end(), _cursor,
                                     [](double time, const Step& s) { return time < s.time; });
    _steps.insert(at, step);
    return *this;
}

ScriptedInputSource& ScriptedInputSource::PointerDown(float x, float y)
{
    return Add({InputEventType::PointerDown, x, y, 0, KeyCode::None});
}

ScriptedInputSource& ScriptedInputSource::PointerMove(float x, float y)
{
    return Add({InputEventType::PointerMove, x, y, 0, KeyCode::None});
}

ScriptedInputSource& ScriptedInputSource::PointerUp()
{
    return Add({InputEventType::PointerUp, 0.0f, 0.0f, 0, KeyCode::None});
}

ScriptedInputSource& ScriptedInputSource::TouchCount(int count)
{
    return Add({InputEventType::TouchCount, 0.0f, 0.0f, count, KeyCode::None});
}

ScriptedInputSource& ScriptedInputSource::KeyDown(KeyCode key)
{
    return Add({InputEventType::KeyDown, 0.0f, 0.0f, 0, key});
}

ScriptedInputSource& ScriptedInputSource::KeyUp(KeyCode key) { return Add({InputEventType::KeyUp, 0.0f, 0.0f, 0, key}); }

ScriptedInputSource& ScriptedInputSource::Tap(float x, float y) { return PointerDown(x, y).NextFrame().PointerUp(); }

ScriptedInputSource& ScriptedInputSource::KeyPress(KeyCode key) { return KeyDown(key).NextFrame().KeyUp(key); }

void ScriptedInputSource::Poll(double time, InputSystem& input)
{
    ++_polls;
    while (_next < _steps.size()) {
        const Step& step = _steps[_next];
        if (step.time > time + TIME_TOLERANCE) break;
        if (step.afterFrame && _lastAppliedPoll == _polls) break;
        input.Push(step.event);
        _lastAppliedPoll = _polls;
        ++_next;
    }
}

void ScriptedInputSource::Rewind()
{
    _next = 0;
    _lastAppliedPoll = -1;
}

}  // namespace engine
