#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"

using engine::InputSystem;
using engine::KeyCode;
using engine::ScriptedInputSource;

namespace {

// Runs frames at 60 Hz, as the headless world does, and records what each frame saw.
class ScriptedFrames : public ::testing::Test {
protected:
    struct Seen {
        bool down, held, up;
        float x;
        int touches;
    };

    void SetUp() override { _input.SetSource(&_script); }

    Seen Frame()
    {
        // Summed in float steps, so scripted times meet clocks that land a hair short.
        _time += 1.0f / 60.0f;
        _input.BeginFrame(_time);
        const Seen seen{_input.GetPointerDown(), _input.GetPointer(), _input.GetPointerUp(), _input.PointerPosition().x,
                        _input.TouchCount()};
        _input.EndFrame();
        return seen;
    }

    // Frame numbers (1-based) on which the pointer went down / up.
    void Run(int frames, std::vector<int>& downs, std::vector<int>& ups)
    {
        for (int f = 1; f <= frames; ++f) {
            const Seen s = Frame();
            if (s.down) downs.push_back(f);
            if (s.up) ups.push_back(f);
        }
    }

    InputSystem _input;
    ScriptedInputSource _script;
    float _time = 0.0f;
};

TEST_F(ScriptedFrames, EventsApplyOnTheFirstFrameAtOrAfterTheirTime)
{
    // Frame f runs at time f/60: 0.5 s is frame 30, 0.51 s frame 31, 1.0 s frame 60.
    _script.At(0.5).PointerDown(100, 500).At(0.51).PointerMove(120, 500).At(1.0).PointerUp();
    std::vector<int> downs;
    std::vector<int> ups;
    for (int f = 1; f <= 70; ++f) {
        const Seen s = Frame();
        if (s.down) downs.push_back(f);
        if (s.up) ups.push_back(f);
        if (f == 30) {
            EXPECT_EQ(s.x, 100.0f);
        }
        if (f == 31) {
            EXPECT_EQ(s.x, 120.0f);
        }
        if (f > 30 && f < 60) {
            EXPECT_TRUE(s.held) << f;
        }
    }
    EXPECT_EQ(downs, std::vector<int>{30});
    EXPECT_EQ(ups, std::vector<int>{60});
    EXPECT_TRUE(_script.Finished());
}

TEST_F(ScriptedFrames, TapsSpanTwoFramesAndSameTimeEventsShareOne)
{
    _script.At(0.1).Tap(200, 300).At(0.2).PointerDown(10, 10).PointerUp();
    std::vector<int> downs;
    std::vector<int> ups;
    Run(20, downs, ups);
    // Tap at 0.1 s (frame 6): down on 6, up on 7. Down+up at 0.2 s: both on frame 12.
    EXPECT_EQ(downs, (std::vector<int>{6, 12}));
    EXPECT_EQ(ups, (std::vector<int>{7, 12}));
}

TEST_F(ScriptedFrames, NextFrameHoldsBackLaterEventsInOrder)
{
    // Everything is due at once, but each barrier costs a frame and nothing jumps the queue.
    _script.At(0.0).PointerDown(1, 0).NextFrame().PointerMove(2, 0).NextFrame().PointerUp().PointerDown(3, 0);
    const Seen first = Frame();
    const Seen second = Frame();
    const Seen third = Frame();
    EXPECT_TRUE(first.down);
    EXPECT_EQ(first.x, 1.0f);
    EXPECT_EQ(second.x, 2.0f);
    EXPECT_FALSE(second.down);
    EXPECT_TRUE(third.up);
    EXPECT_TRUE(third.down);
    EXPECT_TRUE(third.held);
    EXPECT_EQ(third.x, 3.0f);
}

TEST_F(ScriptedFrames, OutOfOrderTimesAreSortedAndRelativeTimesAccumulate)
{
    _script.At(0.5).PointerUp();
    _script.At(0.25).PointerDown(50, 50);
    _script.At(0.25).After(0.5).TouchCount(2);  // 0.75 s
    EXPECT_DOUBLE_EQ(_script.Cursor(), 0.75);
    std::vector<int> downs;
    std::vector<int> ups;
    Run(44, downs, ups);
    EXPECT_EQ(downs, std::vector<int>{15});
    EXPECT_EQ(ups, std::vector<int>{30});
    EXPECT_EQ(_script.Remaining(), 1u);
    EXPECT_EQ(Frame().touches, 2);  // frame 45
    EXPECT_TRUE(_script.Finished());
}

TEST_F(ScriptedFrames, KeysAndTouchesFromTheScript)
{
    _script.At(0.0).KeyPress(KeyCode::A).At(0.05).TouchCount(2).KeyDown(KeyCode::Space).At(0.1).KeyUp(KeyCode::Space);
    _input.BeginFrame(0.0);
    EXPECT_TRUE(_input.GetKeyDown(KeyCode::A));
    EXPECT_FALSE(_input.GetKeyUp(KeyCode::A));
    _input.EndFrame();
    _input.BeginFrame(0.05);
    EXPECT_TRUE(_input.GetKeyUp(KeyCode::A));
    EXPECT_TRUE(_input.GetKeyDown(KeyCode::Space));
    EXPECT_EQ(_input.TouchCount(), 2);
    _input.EndFrame();
    _input.BeginFrame(0.1);
    EXPECT_TRUE(_input.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(_input.GetKey(KeyCode::Space));
}

TEST_F(ScriptedFrames, DirectPushesComeBeforeTheScriptsEventsOfTheFrame)
{
    // A device push made during the previous frame happened earlier than anything the
    // source reports at this frame's start.
    _script.At(0.0).PointerUp();
    _input.PushPointerDown(7, 7);
    const Seen s = Frame();
    EXPECT_TRUE(s.down);
    EXPECT_TRUE(s.up);
    EXPECT_FALSE(s.held);
}

TEST_F(ScriptedFrames, RewindReplaysTheSameFrames)
{
    _script.At(0.1).Tap(5, 5);
    std::vector<int> downs;
    std::vector<int> ups;
    Run(10, downs, ups);
    _script.Rewind();
    _time = 0.0f;
    std::vector<int> downsAgain;
    std::vector<int> upsAgain;
    Run(10, downsAgain, upsAgain);
    EXPECT_EQ(downs, downsAgain);
    EXPECT_EQ(ups, upsAgain);
    EXPECT_EQ(downs, std::vector<int>{6});
}

}  // namespace
