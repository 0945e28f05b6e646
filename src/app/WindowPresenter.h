#pragma once

#include "app/FrameDriver.h"
#include "backend/GameLoop.h"

namespace throng {

/// The window shows the frames a driver runs: its events before each, the picture after.
class WindowPresenter final : public FramePresenter {
public:
    explicit WindowPresenter(backend::GameLoop& loop) : _loop(loop) {}
    bool BeginFrame() override { return _loop.BeginFrame(); }
    double MeasuredFrameTime() override { return _loop.MeasuredFrameTime(); }
    void EndFrame(bool last) override { _loop.EndFrame(last); }

private:
    backend::GameLoop& _loop;
};

/// Runs the driver's frames in the window; returns the window's exit code (1 when the
/// screenshot could not be written).
inline int DriveWindow(FrameDriver& driver, backend::GameLoop& loop, const backend::GameLoop::Settings& window,
                       const FrameDriver::Settings& frames)
{
    WindowPresenter presenter(loop);
    driver.SetPresenter(&presenter);
    loop.Start(window);
    driver.Run(frames);
    driver.SetPresenter(nullptr);
    return loop.ExitCode();
}

}  // namespace throng
