/*
 * Feeds hand-built SDL events to an SdlEventTranslator and checks which engine input events come
 * out, and in what order. Small builders fill in just the fields a case needs, and the fixture
 * collects the output of one event in a fresh vector. The translator remembers who holds the
 * pointer, how many touches are down and which keys are held, so the steps inside a test depend on
 * the ones before them. Mouse and finger events act on the pointer as soon as they are translated,
 * while keys and pad input move it only when Advance is called with a later time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backend/SdlEventTranslator.h"

using engine::InputEvent;
using engine::InputEventType;
using engine::KeyCode;
using throng::backend::SdlEventTranslator;

namespace {

// Positions are in window points, not pixels. The default which of 0 stands for a real mouse;
// SDL_TOUCH_MOUSEID there marks a mouse event that SDL derived from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// Unlike mouse positions, finger positions are fractions of the window, with 0 to 1 running left
// to right and top to bottom.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A non-zero repeat marks the auto-repeat SDL sends while a key stays down.
SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event WindowEvent(Uint8 what)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A 540x960 window on a screen of twice the pixels (high-DPI).
class Translator : public ::testing::Test {
protected:
    // Points come first and pixels second, so a mouse at x 100 becomes 200, while a finger at x
    // 0.25 becomes 270.
    Translator() { t.SetSizes(540, 960, 1080, 1920); }

    // The two flags say whether the console wants the pointer or the keyboard at the moment of
    // this event. They are passed per event, so a test can open the console halfway through a
    // press.
    std::vector<InputEvent> Feed(const SDL_Event& e, bool pointerCaptured = false, bool keyboardCaptured = false)
    {
        std::vector<InputEvent> out;
        t.Translate(e, pointerCaptured, keyboardCaptured, out);
        return out;
    }

    SdlEventTranslator t;
};

void ExpectPointer(const InputEvent& e, InputEventType type, float x, float y)
{
    EXPECT_EQ(e.type, type);
    EXPECT_FLOAT_EQ(e.x, x);
    EXPECT_FLOAT_EQ(e.y, y);
}

}  // namespace

TEST_F(Translator, MouseDrivesThePointerInPixelsWithYUp)
{
    auto down = Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    ASSERT_EQ(down.size(), 1u);
    // 200 points down are 400 pixels down, and flipping y gives 1920 - 400 = 1520 from the bottom.
    ExpectPointer(down[0], InputEventType::PointerDown, 200.0f, 1920.0f - 400.0f);
    EXPECT_TRUE(t.IsPointerHeld());

    auto move = Feed(MouseMotion(270, 960));
    ASSERT_EQ(move.size(), 1u);
    // 960 points are the full 1920 pixels, so the bottom edge of the window is y 0.
    ExpectPointer(move[0], InputEventType::PointerMove, 540.0f, 0.0f);

    // The release lands where the button came up, so a click is judged there.
    auto up = Feed(MouseButton(SDL_MOUSEBUTTONUP, 10, 0));
    ASSERT_EQ(up.size(), 2u);
    ExpectPointer(up[0], InputEventType::PointerMove, 20.0f, 1920.0f);
    EXPECT_EQ(up[1].type, InputEventType::PointerUp);
    EXPECT_FALSE(t.IsPointerHeld());
    EXPECT_EQ(t.TouchCount(), 0) << "a mouse is not a touch";
}

TEST_F(Translator, IgnoresWhatIsNotThePrimaryPointer)
{
    EXPECT_TRUE(Feed(MouseMotion(10, 10)).empty()) << "hovering moves nothing";
    EXPECT_TRUE(Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)).empty());
    EXPECT_TRUE(Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)).empty())
        << "mouse events SDL makes up from touches would press twice";
    // This also shows that neither refused press above left the pointer held, since a held pointer
    // would answer the release with events.
    EXPECT_TRUE(Feed(MouseButton(SDL_MOUSEBUTTONUP, 10, 10)).empty()) << "an up with no down";
}

TEST_F(Translator, FirstFingerIsThePointerAndFingersAreCounted)
{
    auto first = Feed(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f));
    // The count goes out before the press, so it already reads 1 when PointerDown arrives.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].type, InputEventType::TouchCount);
    EXPECT_EQ(first[0].count, 1);
    // 0.25 of 1080 is 270; 0.25 of 1920 is 480 from the top, which is 1440 from the bottom.
    ExpectPointer(first[1], InputEventType::PointerDown, 270.0f, 1440.0f);

    auto second = Feed(Finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f));
    ASSERT_EQ(second.size(), 1u) << "a second finger counts but does not press again";
    EXPECT_EQ(second[0].type, InputEventType::TouchCount);
    EXPECT_EQ(second[0].count, 2);
    EXPECT_EQ(t.TouchCount(), 2);

    EXPECT_TRUE(Feed(Finger(SDL_FINGERMOTION, 9, 0.8f, 0.5f)).empty()) << "only the first finger steers";
    auto moved = Feed(Finger(SDL_FINGERMOTION, 7, 0.5f, 1.0f));
    ASSERT_EQ(moved.size(), 1u);
    ExpectPointer(moved[0], InputEventType::PointerMove, 540.0f, 0.0f);

    auto firstUp = Feed(Finger(SDL_FINGERUP, 7, 0.5f, 1.0f));
    // The order mirrors the press: the pointer is let go first and the lower count comes last. One
    // event precedes PointerUp, as with the mouse release.
    ASSERT_EQ(firstUp.size(), 3u);
    EXPECT_EQ(firstUp[1].type, InputEventType::PointerUp);
    EXPECT_EQ(firstUp[2].type, InputEventType::TouchCount);
    EXPECT_EQ(firstUp[2].count, 1);

    EXPECT_TRUE(Feed(Finger(SDL_FINGERMOTION, 9, 0.1f, 0.1f)).empty()) << "the remaining finger does not take over";
    auto lastUp = Feed(Finger(SDL_FINGERUP, 9, 0.1f, 0.1f));
    // Finger 9 never held the pointer, so lifting it changes the count and nothing else.
    ASSERT_EQ(lastUp.size(), 1u);
    EXPECT_EQ(lastUp[0].count, 0);
}

// Who owns a press is settled when it goes down. The motion and release after the captured press
// are fed without the capture flag and still yield nothing, so the game never sees half a press.
TEST_F(Translator, APressTheConsoleTakesNeverReachesTheGame)
{
    EXPECT_TRUE(Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 50), true).empty());
    EXPECT_TRUE(Feed(MouseMotion(60, 60)).empty());
    EXPECT_TRUE(Feed(MouseButton(SDL_MOUSEBUTTONUP, 60, 60)).empty());
    EXPECT_FALSE(t.IsPointerHeld());

    // A finger on the console is not one of the game's touches either.
    EXPECT_TRUE(Feed(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), true).empty());
    EXPECT_EQ(t.TouchCount(), 0);
    // Finger 1 still rests on the console here, yet finger 2 counts as the first touch and takes
    // the pointer.
    auto gameFinger = Feed(Finger(SDL_FINGERDOWN, 2, 0.5f, 0.9f));
    ASSERT_EQ(gameFinger.size(), 2u);
    EXPECT_EQ(gameFinger[0].count, 1);
    EXPECT_EQ(gameFinger[1].type, InputEventType::PointerDown);
    // Lifting the console's finger must not lower the count, or it would drop to 0 with finger 2
    // still down.
    EXPECT_TRUE(Feed(Finger(SDL_FINGERUP, 1, 0.1f, 0.1f)).empty());

    // Once pressed in the game, a press keeps going even if the console opens under it.
    auto up = Feed(Finger(SDL_FINGERUP, 2, 0.5f, 0.9f), true);
    ASSERT_EQ(up.size(), 3u);
    EXPECT_EQ(up[1].type, InputEventType::PointerUp);
}

TEST_F(Translator, KeysMapDropRepeatsAndAlwaysRelease)
{
    auto down = Feed(Key(SDL_KEYDOWN, SDLK_SPACE));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].type, InputEventType::KeyDown);
    EXPECT_EQ(down[0].key, KeyCode::Space);
    EXPECT_TRUE(Feed(Key(SDL_KEYDOWN, SDLK_SPACE, 1)).empty());
    EXPECT_TRUE(Feed(Key(SDL_KEYDOWN, SDLK_a), false, true).empty()) << "typing into the console";
    // The release passes although its press was swallowed. A key held when the console opens
    // therefore cannot stay stuck, and receivers must accept a KeyUp that had no KeyDown.
    auto up = Feed(Key(SDL_KEYUP, SDLK_a), false, true);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].type, InputEventType::KeyUp);
    EXPECT_TRUE(Feed(Key(SDL_KEYDOWN, SDLK_CAPSLOCK)).empty()) << "keys the engine does not know";
}

// Checks both ends of the letter, digit and function key runs, where an off-by-one in a range
// would show. Both Enter keys share Return, and an unmapped key gives None.
TEST(SdlEventTranslator, KeyTable)
{
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } rows[] = {
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},           {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},      {SDLK_F1, KeyCode::F1},         {SDLK_F12, KeyCode::F12},
        {SDLK_RETURN, KeyCode::Return}, {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_UP, KeyCode::UpArrow},   {SDLK_BACKQUOTE, KeyCode::None},
    };
    for (const auto& row : rows) EXPECT_EQ(SdlEventTranslator::KeyFromSdl(row.sdl), row.key) << SDL_GetKeyName(row.sdl);
}

TEST_F(Translator, LosingFocusLetsGoOfEverything)
{
    Feed(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    Feed(Finger(SDL_FINGERDOWN, 2, 0.6f, 0.5f));
    auto lost = Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // Two fingers were down, but there is a single count event that goes straight to 0, without
    // passing through 1.
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_EQ(lost[0].type, InputEventType::PointerUp);
    EXPECT_EQ(lost[1].type, InputEventType::TouchCount);
    EXPECT_EQ(lost[1].count, 0);
    EXPECT_FALSE(t.IsPointerHeld());
    // A late release must find nothing to remove, or the count would fall below 0.
    EXPECT_TRUE(Feed(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)).empty()) << "fingers lifted after the loss are forgotten";
}

TEST(SdlEventTranslator, PositionsStayOnTheScreen)
{
    SdlEventTranslator t;
    // Equal sizes mean no scaling, so only the clamping affects the result.
    t.SetSizes(100, 200, 100, 200);
    std::vector<InputEvent> out;
    // Both axes leave the window: x -20 is raised to 0, and y 250 flips to 200 - 250 = -50, which
    // is raised to 0 as well.
    t.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, -20, 250), false, false, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].x, 0.0f);
    EXPECT_FLOAT_EQ(out[0].y, 0.0f);
}

namespace {

SDL_Event PadButtonEvent(Uint32 type, Uint8 button)
{
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    return e;
}

// The value spans the signed 16-bit range, with negative meaning left on the horizontal axis.
SDL_Event PadAxis(Uint8 axis, Sint16 value)
{
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

}  // namespace

// The pad's buttons arrive as the keys a keyboard player would use for the same thing.
TEST_F(Translator, PadButtonsArriveAsTheirKeys)
{
    const struct {
        Uint8 button;
        KeyCode key;
    } rows[] = {
        {SDL_CONTROLLER_BUTTON_B, KeyCode::Escape},          {SDL_CONTROLLER_BUTTON_START, KeyCode::Escape},
        {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Escape},       {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RightArrow}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DownArrow},
    };
    for (const auto& row : rows) {
        auto down = Feed(PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, row.button));
        ASSERT_EQ(down.size(), 1u) << int(row.button);
        EXPECT_EQ(down[0].type, InputEventType::KeyDown);
        EXPECT_EQ(down[0].key, row.key);
        // Each button is released before the next one goes down, so the three that share Escape
        // never overlap here.
        auto up = Feed(PadButtonEvent(SDL_CONTROLLERBUTTONUP, row.button));
        ASSERT_EQ(up.size(), 1u);
        EXPECT_EQ(up[0].type, InputEventType::KeyUp);
    }
    EXPECT_TRUE(Feed(PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)).empty())
        << "South holds the pointer, it sends no key";
}

// Space presses the pointer at the given point on the next frame, Right drags it at the
// tuned speed, letting go releases it; the stick steers in proportion; unplugging lets go.
TEST_F(Translator, KeysAndPadDriveThePointer)
{
    // Speeds are in screen widths per second; the dead zone is a fraction of the stick's full
    // travel.
    throng::backend::DeviceSteerSettings s;
    s.keySteerSpeed = 0.5f;
    s.stickSteerSpeed = 1.0f;
    s.stickDeadZone = 0.2f;
    t.Device().SetSettings(s);
    std::vector<InputEvent> out;
    // The arguments are the clock in seconds, the screen width in pixels that scales the speeds,
    // and the point where a new press starts. The clock is absolute, so a step lasts as long as
    // the difference between two calls.
    t.Advance(0.0, 1000, {300.0f, 50.0f}, out);
    EXPECT_TRUE(out.empty()) << "nothing held, nothing pressed";

    Feed(Key(SDL_KEYDOWN, SDLK_SPACE));
    Feed(Key(SDL_KEYDOWN, SDLK_RIGHT));
    // Right is already held in this frame, but the press still lands exactly on the given point;
    // dragging begins with the next call.
    t.Advance(0.1, 1000, {300.0f, 50.0f}, out);
    ASSERT_EQ(out.size(), 1u);
    ExpectPointer(out[0], InputEventType::PointerDown, 300.0f, 50.0f);
    EXPECT_TRUE(t.IsPointerHeld());
    out.clear();
    // The start point is now 0, 0 and has no effect, because the pointer is already held. It moves
    // from 300 by 0.5 * 1000 * 0.1 = 50.
    t.Advance(0.2, 1000, {0.0f, 0.0f}, out);
    ASSERT_EQ(out.size(), 1u);
    ExpectPointer(out[0], InputEventType::PointerMove, 350.0f, 50.0f);  // 0.5 widths/s for 0.1 s

    // A mouse press while the keys hold the pointer is not a second press.
    EXPECT_TRUE(Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10)).empty());

    Feed(Key(SDL_KEYUP, SDLK_RIGHT));
    Feed(PadAxis(SDL_CONTROLLER_AXIS_LEFTX, -19660));  // 0.6 to the left: half speed
    out.clear();
    t.Advance(0.3, 1000, {0.0f, 0.0f}, out);
    ASSERT_EQ(out.size(), 1u);
    // Travel past the dead zone is rescaled: (0.6 - 0.2) / (1 - 0.2) = 0.5. At 1 width per second
    // for 0.1 s that is 50 pixels left, from 350 to 300. The raw axis value is not exactly 0.6,
    // hence the tolerance.
    EXPECT_NEAR(out[0].x, 300.0f, 0.1f);

    Feed(Key(SDL_KEYUP, SDLK_SPACE));
    out.clear();
    // The stick is still pushed left, but it only steers and cannot hold the pointer, so the
    // release is the sole event.
    t.Advance(0.4, 1000, {0.0f, 0.0f}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::PointerUp);
    EXPECT_FALSE(t.IsPointerHeld());

    // The pad's South button holds it; the pad going away lets go.
    Feed(PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    out.clear();
    t.Advance(0.5, 1000, {10.0f, 10.0f}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::PointerDown);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // South is never released by an event of its own; the removal alone has to clear it.
    Feed(removed);
    out.clear();
    t.Advance(0.6, 1000, {0.0f, 0.0f}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEventType::PointerUp);
}

TEST_F(Translator, LosingFocusReleasesHeldKeysAndTheirPointer)
{
    Feed(Key(SDL_KEYDOWN, SDLK_w));
    std::vector<InputEvent> out;
    // W holds the pointer as Space does. The press exists only after an Advance, so without this
    // call the focus loss would have no pointer to release.
    t.Advance(0.0, 1000, {1.0f, 1.0f}, out);
    ASSERT_TRUE(t.IsPointerHeld());
    auto lost = Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // The pointer is released before the key that held it. Further events may follow these two.
    ASSERT_GE(lost.size(), 2u);
    EXPECT_EQ(lost[0].type, InputEventType::PointerUp);
    EXPECT_EQ(lost[1].type, InputEventType::KeyUp);
    EXPECT_EQ(lost[1].key, KeyCode::W);
    out.clear();
    t.Advance(0.1, 1000, {1.0f, 1.0f}, out);
    EXPECT_TRUE(out.empty()) << "W's release was never seen, but the key no longer holds the pointer";
}
