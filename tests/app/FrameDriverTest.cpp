#include <gtest/gtest.h>

#include <vector>

#include "app/FrameDriver.h"
#include "engine/core/World.h"

namespace {

// Records what the driver asked of the window.
class FakePresenter final : public throng::FramePresenter {
public:
    long long closeBefore = -1;  // BeginFrame says the window closed on this frame
    std::vector<bool> ended;     // EndFrame's "last", frame by frame

    bool BeginFrame() override { return static_cast<long long>(ended.size()) != closeBefore; }
    double MeasuredFrameTime() override { return 0.05; }
    void EndFrame(bool last) override { ended.push_back(last); }
};

}  // namespace

// Each way a run ends: the frame count, the game seconds, a hook before or after a frame,
// the window closing. The window is told which frame is the last (the screenshot's).
TEST(FrameDriver, StopsWhereTheRunEndsAndShowsTheLastFrameAsLast)
{
    struct Case {
        const char* name;
        long long frames;
        double seconds;
        long long stopBefore;  // a before hook says no on this frame
        long long stopAfter;   // an after hook says no after this frame
        long long closeBefore;
        long long ticks;
        bool lastShown;      // the last frame shown was flagged last
        bool ahead = false;  // the before hook's stop is known at the end of the frame before
    };
    const Case cases[] = {
        {"frames", 5, -1.0, -1, -1, -1, 5, true},
        {"seconds", -1, 0.1, -1, -1, -1, 6, true},
        {"before hook", 10, -1.0, 3, -1, -1, 3, false},
        {"before hook, known ahead", 10, -1.0, 3, -1, -1, 3, true, true},
        {"after hook", 10, -1.0, -1, 1, -1, 2, true},
        {"window closed", 10, -1.0, -1, -1, 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world(1);
        throng::FrameDriver driver(world);
        FakePresenter presenter;
        presenter.closeBefore = c.closeBefore;
        driver.SetPresenter(&presenter);
        long long frame = 0;
        std::vector<double> times;
        driver.AddBeforeFrame([&](double time) {
            times.push_back(time);
            return frame != c.stopBefore;
        });
        driver.AddAfterFrame([&](double) { return frame++ != c.stopAfter; });
        if (c.ahead) driver.AddStopAhead([&](double next) { return next >= static_cast<double>(c.stopBefore) / 60.0 - 1e-9; });
        throng::FrameDriver::Settings s;
        s.frames = c.frames;
        s.seconds = c.seconds;
        driver.Run(s);
        EXPECT_EQ(driver.FramesRun(), c.ticks);
        ASSERT_EQ(static_cast<long long>(presenter.ended.size()), c.ticks);
        for (long long i = 0; i + 1 < c.ticks; ++i) EXPECT_FALSE(presenter.ended[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(presenter.ended.back(), c.lastShown);
        // Whole frames of 1/60 s: frame n starts at n / 60.
        for (std::size_t i = 0; i < times.size(); ++i) EXPECT_DOUBLE_EQ(times[i], static_cast<double>(i) / 60.0);
        EXPECT_DOUBLE_EQ(driver.Time(), static_cast<double>(c.ticks) / 60.0);
    }
}

// A window run that needs no repeatable time ticks what the window measured.
TEST(FrameDriver, MeasuredTimeAddsUp)
{
    engine::World world(1);
    throng::FrameDriver driver(world);
    FakePresenter presenter;
    driver.SetPresenter(&presenter);
    std::vector<double> times;
    driver.AddBeforeFrame([&](double time) {
        times.push_back(time);
        return true;
    });
    throng::FrameDriver::Settings s;
    s.constantFrameTime = false;
    s.seconds = 0.2;
    driver.Run(s);
    ASSERT_EQ(times.size(), 4u);
    EXPECT_DOUBLE_EQ(times[3], 0.15);
}
