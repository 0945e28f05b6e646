/*
 * Tests how queued input events turn into state that holds for a frame. Push calls only queue;
 * BeginFrame applies what is waiting and sets the down and up edges, which can be read repeatedly
 * without being used up. A typical step is therefore to push, call Frame, check and call EndFrame.
 * The closing tests cover the screen size and the static pointer to the current system.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"

using engine::InputSystem;
using engine::KeyCode;

namespace {

// One reading of the three pointer flags: down and up tell what happened in the frame, held tells
// how it stands after the frame's events.
struct PointerState {
    bool down, held, up;
};

PointerState Pointer(const InputSystem& input) { return {input.GetPointerDown(), input.GetPointer(), input.GetPointerUp()}; }

void ExpectPointer(const InputSystem& input, PointerState expected, const char* when)
{
    // Several reads, as the fixed steps and Update of one frame make them: all must agree.
    for (int read = 0; read < 3; ++read) {
        const PointerState s = Pointer(input);
        EXPECT_EQ(s.down, expected.down) << when << ", read " << read;
        EXPECT_EQ(s.held, expected.held) << when << ", read " << read;
        EXPECT_EQ(s.up, expected.up) << when << ", read " << read;
    }
}

class InputSystemFrames : public ::testing::Test {
protected:
    // One frame: events pushed before it are applied at its start.
    void Frame() { _input.BeginFrame(_time += 1.0 / 60.0); }
    void EndFrame() { _input.EndFrame(); }

    InputSystem _input;
    // Advanced before it is used, so the first frame begins at 1/60 s and each later one has a
    // greater time.
    double _time = 0.0;
};

TEST_F(InputSystemFrames, PressHoldReleaseEdgesLastExactlyOneFrame)
{
    _input.PushPointerDown(100, 200);
    ExpectPointer(_input, {false, false, false}, "pushed, frame not begun");
    Frame();
    ExpectPointer(_input, {true, true, false}, "press frame");
    EXPECT_EQ(_input.PointerPosition(), engine::Vector2(100, 200));
    EndFrame();
    Frame();
    ExpectPointer(_input, {false, true, false}, "held frame");
    EndFrame();
    // The release carries no coordinates, so the position in the release frame comes from this
    // move queued ahead of it.
    _input.PushPointerMove(150, 210);
    _input.PushPointerUp();
    Frame();
    ExpectPointer(_input, {false, false, true}, "release frame");
    EXPECT_EQ(_input.PointerPosition(), engine::Vector2(150, 210)) << "position survives the release";
    EndFrame();
    Frame();
    ExpectPointer(_input, {false, false, false}, "after release");
}

TEST_F(InputSystemFrames, PressAndReleaseInOneFrameBothShow)
{
    _input.PushPointerDown(10, 10);
    _input.PushPointerUp();
    Frame();
    // Held is false because the pointer is up once both events are applied, while the two edges
    // still record the short tap.
    ExpectPointer(_input, {true, false, true}, "tap frame");
    EndFrame();
    Frame();
    ExpectPointer(_input, {false, false, false}, "next frame");
    EndFrame();

    // Held, then released and pressed again within one frame: both edges, still held.
    _input.PushPointerDown(10, 10);
    Frame();
    EndFrame();
    _input.PushPointerUp();
    _input.PushPointerDown(30, 40);
    Frame();
    // Here the up comes before the down, so the frame ends pressed; the tap above had the opposite
    // order and ended released.
    ExpectPointer(_input, {true, true, true}, "re-press frame");
    EXPECT_EQ(_input.PointerPosition(), engine::Vector2(30, 40));
}

TEST_F(InputSystemFrames, RedundantEventsMakeNoEdges)
{
    // An edge needs a real change of state, and the pointer is up from the start.
    _input.PushPointerUp();
    Frame();
    ExpectPointer(_input, {false, false, false}, "up while already up");
    EndFrame();
    _input.PushPointerDown(1, 1);
    Frame();
    EndFrame();
    _input.PushPointerDown(5, 6);  // a lost release: treat as a move
    Frame();
    ExpectPointer(_input, {false, true, false}, "second down");
    EXPECT_EQ(_input.PointerPosition(), engine::Vector2(5, 6));
}

TEST_F(InputSystemFrames, EdgesDoNotLeakWhenEndFrameIsSkipped)
{
    _input.PushPointerDown(1, 1);
    _input.PushKeyDown(KeyCode::Space);
    Frame();
    // With no EndFrame in between, BeginFrame itself has to drop the edges of the previous frame,
    // yet the pointer and Space must stay held.
    Frame();
    ExpectPointer(_input, {false, true, false}, "second frame without EndFrame");
    EXPECT_FALSE(_input.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(_input.GetKey(KeyCode::Space));
}

TEST_F(InputSystemFrames, TouchCountFollowsTheLatestReport)
{
    EXPECT_EQ(_input.TouchCount(), 0);
    // Both reports fall into one frame, and the later one replaces the earlier instead of adding
    // to it.
    _input.PushTouchCount(1);
    _input.PushTouchCount(2);
    Frame();
    EXPECT_EQ(_input.TouchCount(), 2);
    EndFrame();
    Frame();
    EXPECT_EQ(_input.TouchCount(), 2) << "a count is state, not an edge";
    EndFrame();
    // A negative report reads back as 0.
    _input.PushTouchCount(-3);
    Frame();
    EXPECT_EQ(_input.TouchCount(), 0);
}

TEST_F(InputSystemFrames, KeysHaveTheirOwnDownHeldUp)
{
    _input.PushKeyDown(KeyCode::A);
    // Stays down into the next frame, where it must still be held without a new down edge,
    // whatever happens to A.
    _input.PushKeyDown(KeyCode::F12);
    Frame();
    EXPECT_TRUE(_input.GetKeyDown(KeyCode::A));
    EXPECT_TRUE(_input.GetKey(KeyCode::A));
    EXPECT_TRUE(_input.GetKeyDown(KeyCode::F12));
    EXPECT_FALSE(_input.GetKey(KeyCode::B));
    EndFrame();

    _input.PushKeyUp(KeyCode::A);
    _input.PushKeyUp(KeyCode::B);  // never went down: no edge
    Frame();
    EXPECT_FALSE(_input.GetKeyDown(KeyCode::A));
    EXPECT_FALSE(_input.GetKey(KeyCode::A));
    EXPECT_TRUE(_input.GetKeyUp(KeyCode::A));
    EXPECT_FALSE(_input.GetKeyUp(KeyCode::B));
    EXPECT_TRUE(_input.GetKey(KeyCode::F12));
    EXPECT_FALSE(_input.GetKeyDown(KeyCode::F12));
    EndFrame();

    _input.PushKeyDown(KeyCode::Return);
    // Down and up in one frame leave both edges set but the key not held, as with a pointer tap.
    _input.PushKeyUp(KeyCode::Return);
    Frame();
    EXPECT_TRUE(_input.GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(_input.GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(_input.GetKey(KeyCode::Return));
    EndFrame();
    // Nothing was pushed, so this frame shows that edges end by themselves and not through a later
    // event.
    Frame();
    EXPECT_FALSE(_input.GetKeyUp(KeyCode::A));
    EXPECT_FALSE(_input.GetKeyDown(KeyCode::Return));
    EXPECT_FALSE(_input.GetKeyUp(KeyCode::Return));

    // Keys outside the table are ignored, not stored somewhere else.
    _input.PushKeyDown(KeyCode::None);
    _input.PushKeyDown(static_cast<KeyCode>(9999));
    Frame();
    EXPECT_FALSE(_input.GetKey(KeyCode::None));
    EXPECT_FALSE(_input.GetKey(static_cast<KeyCode>(9999)));
    // A negative value has to be caught too; a signed check against the upper end alone would let
    // it index in front of the table.
    EXPECT_FALSE(_input.GetKey(static_cast<KeyCode>(-1)));
}

TEST(InputSystem, ScreenSizeDefaultsAndRefusesNonsense)
{
    InputSystem input;
    EXPECT_EQ(input.ScreenWidth(), 1080);
    EXPECT_EQ(input.ScreenHeight(), 1920);
    EXPECT_TRUE(input.SetScreenSize(540, 960));
    EXPECT_EQ(input.ScreenWidth(), 540);
    EXPECT_EQ(input.ScreenHeight(), 960);

    // Zero is refused like a negative value, and after a refused call the earlier 540 by 960 stays
    // in force.
    EXPECT_FALSE(input.SetScreenSize(0, 960));
    EXPECT_FALSE(input.SetScreenSize(540, -1));
    EXPECT_EQ(input.ScreenWidth(), 540);
    EXPECT_EQ(input.ScreenHeight(), 960);
}

TEST(InputSystem, CurrentClearsWhenItsSystemDies)
{
    {
        // Destroyed while it is current, so its destructor has to reset the static pointer, which
        // would otherwise dangle.
        InputSystem input;
        InputSystem::SetCurrent(&input);
        EXPECT_EQ(InputSystem::Current(), &input);
    }
    EXPECT_EQ(InputSystem::Current(), nullptr);

    // Stays current while a second system is created and destroyed, so a destructor may clear the
    // pointer only if it refers to that same object.
    InputSystem kept;
    InputSystem::SetCurrent(&kept);
    { InputSystem other; }
    EXPECT_EQ(InputSystem::Current(), &kept) << "another system's death must not clear it";
    InputSystem::SetCurrent(nullptr);
}

}  // namespace
