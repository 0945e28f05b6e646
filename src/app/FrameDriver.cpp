#include "app/FrameDriver.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/World.h"

namespace throng {

namespace {

// Longest measured frame passed to the World: after a stall (a dragged window, a breakpoint)
// the game takes one long step instead of a burst of catch-up steps.
constexpr double MAX_FRAME_TIME = 0.25;

}  // namespace

void FrameDriver::Run(const Settings& s)
{
    const double fps = static_cast<double>(s.framesPerSecond);
    const float constantDt = 1.0f / static_cast<float>(s.framesPerSecond);
    _time = 0.0;
    _framesRun = 0;
    for (long long frame = 0; s.frames < 0 || frame < s.frames; ++frame) {
        // Constant time counts whole frames, so a replay lands every event on the same frame.
        if (s.constantFrameTime) _time = static_cast<double>(frame) / fps;
        if (s.seconds >= 0.0 && _time >= s.seconds - 1e-9) break;
        if (_presenter != nullptr && !_presenter->BeginFrame()) break;
        const bool go = std::all_of(_before.begin(), _before.end(), [this](const BeforeHook& h) { return h(_time); });
        if (!go) break;
        double dt = constantDt;
        if (!s.constantFrameTime && _presenter != nullptr) dt = std::clamp(_presenter->MeasuredFrameTime(), 0.0, MAX_FRAME_TIME);
        _world.Tick(static_cast<float>(dt));
        ++_framesRun;
        bool stop = false;
        for (const AfterHook& h : _after) stop = !h(_time) || stop;
        _time = s.constantFrameTime ? static_cast<double>(frame + 1) / fps : _time + dt;
        // Known now rather than at the next frame's start, so the window shows this one as the last.
        stop = stop || engine::Application::IsQuitRequested() || (s.seconds >= 0.0 && _time >= s.seconds - 1e-9);
        const bool stopsAhead = std::any_of(_ahead.begin(), _ahead.end(), [this](const StopAheadHook& h) { return h(_time); });
        if (_presenter != nullptr) _presenter->EndFrame(stop || stopsAhead || (s.frames >= 0 && frame + 1 >= s.frames));
        if (stop) break;
    }
}

}  // namespace throng
