#pragma once

#include <functional>
#include <vector>

namespace engine {
class World;
}

namespace throng {

/// What shows a driven run: the window. A run without one is headless.
class FramePresenter {
public:
    virtual ~FramePresenter() = default;
    /// Before a frame: takes the window's events; false when the player closed it.
    virtual bool BeginFrame() = 0;
    /// Seconds since the last frame began, as measured (used when the time is not constant).
    virtual double MeasuredFrameTime() = 0;
    /// After the frame's tick (which drew it): shows it; last is the run's last frame.
    virtual void EndFrame(bool last) = 0;
};

/// Drives a World frame by frame, headless or in a window: hooks run before and after each
/// tick (scripted input, the bot, the recorder, stops), the presenter shows the frame.
class FrameDriver {
public:
    /// Before a tick, with the game time of the frame (seconds from the first): input goes
    /// in here. False ends the run before the frame ticks; later hooks are skipped.
    using BeforeHook = std::function<bool(double time)>;
    /// After a tick, with the time the frame began. False ends the run after this frame.
    using AfterHook = std::function<bool(double time)>;
    /// After a tick, with the time the next frame would begin: true when a before-frame hook
    /// will end the run there, so that this frame is shown as the last (a screenshot of it).
    using StopAheadHook = std::function<bool(double nextTime)>;

    struct Settings {
        /// Frames to run; -1 until a hook or the game stops.
        long long frames = -1;
        /// Game seconds to run; -1 no limit.
        double seconds = -1.0;
        /// Tick whole frames of 1/framesPerSecond s (repeatable runs), or the measured time.
        bool constantFrameTime = true;
        int framesPerSecond = 60;
    };

    explicit FrameDriver(engine::World& world) : _world(world) {}

    void SetPresenter(FramePresenter* presenter) { _presenter = presenter; }
    /// Hooks run in the order they were added.
    void AddBeforeFrame(BeforeHook hook) { _before.push_back(std::move(hook)); }
    void AddAfterFrame(AfterHook hook) { _after.push_back(std::move(hook)); }
    void AddStopAhead(StopAheadHook hook) { _ahead.push_back(std::move(hook)); }

    void Run(const Settings& settings);
    /// Game time where the run stopped (the start of the frame that did not run).
    double Time() const { return _time; }
    long long FramesRun() const { return _framesRun; }

private:
    engine::World& _world;
    FramePresenter* _presenter = nullptr;
    std::vector<BeforeHook> _before;
    std::vector<AfterHook> _after;
    std::vector<StopAheadHook> _ahead;
    double _time = 0.0;
    long long _framesRun = 0;
};

}  // namespace throng
