#pragma once

#include <array>
#include <bitset>
#include <vector>

#include <SDL.h>

#include "backend/VirtualPointer.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/PadButton.h"

namespace throng::backend {

/// Turns SDL events into the engine's input events; a pure function of the events and its
/// own small state, so it is tested without a display.
///
/// - The left mouse button and the first finger down drive the primary pointer (the first
///   of them to go down owns it until it goes up; other fingers never take it over).
/// - The touch count follows SDL's finger events: two fingers on the screen read 2.
/// - Positions become screen pixels with y up from the bottom edge: mouse positions come in
///   window points and are scaled to the pixel size, fingers come normalised 0..1.
/// - A press that starts while the caller says the debug console has the pointer is
///   swallowed whole (down, moves and up), and its fingers do not count as touches.
/// - Keys map onto KeyCode; repeats are dropped; key-ups always pass so nothing sticks.
/// - Keys and a game controller drive the pointer too (VirtualPointer): Space, Up or W (the
///   pad's South button) hold it down, Left/Right or A/D (the d-pad, the left stick) drag it
///   sideways at the tuned speed. The mouse or a finger holding the pointer keeps them off.
/// - Pad buttons East, Back and Start arrive as Escape, the d-pad as arrow keys.
/// - Losing focus releases the pointer and lifts every finger.
class SdlEventTranslator {
public:
    /// Fingers tracked at once; more are ignored.
    static constexpr int MAX_FINGERS = 10;

    /// Window size in points and the screen (drawable) size in pixels; all at least 1.
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    /// Appends the engine events for one SDL event to out. pointerCaptured: the debug
    /// console wants the pointer (a press beginning now goes to it); keyboardCaptured: it
    /// is typing (key-downs go to it).
    void Translate(const SDL_Event& event, bool pointerCaptured, bool keyboardCaptured,
                   std::vector<engine::InputEvent>& out);

    /// Releases the pointer and every finger (focus lost, window hidden).
    void ReleaseAll(std::vector<engine::InputEvent>& out);

    /// One key as an SDL key event would bring it (scripts come in here too). captured: the
    /// debug console is typing, so a key-down goes to it.
    void HandleKey(engine::KeyCode key, bool down, bool captured, std::vector<engine::InputEvent>& out);
    /// One pad button went down or up.
    void HandlePadButton(engine::PadButton button, bool down, std::vector<engine::InputEvent>& out);
    /// The pad's left stick across, -1 (left) .. 1 (right).
    void HandleStick(float x) { _device.SetStick(x); }
    /// Every pad button let go and the stick centred (the pad was unplugged).
    void ReleasePad(std::vector<engine::InputEvent>& out);
    /// Moves the key and pad pointer on to time (seconds) and appends its events; a press
    /// starting now lands at pressPoint (screen pixels, y up). Once per frame.
    void Advance(double time, int screenWidth, const engine::Vector2& pressPoint, std::vector<engine::InputEvent>& out);
    VirtualPointer& Device() { return _device; }
    const VirtualPointer& Device() const { return _device; }

    /// Fingers counted for the game now.
    int TouchCount() const;
    /// The primary pointer is down for the game.
    bool IsPointerHeld() const { return _owner != Owner::None; }

    /// The engine key for an SDL key, KeyCode::None for keys the engine does not know.
    static engine::KeyCode KeyFromSdl(SDL_Keycode key);
    /// The engine's pad button for an SDL controller button, PadButton::None for others.
    static engine::PadButton PadFromSdl(int button);

private:
    enum class Owner { None, Mouse, Finger, Device };
    struct Finger {
        SDL_FingerID id = 0;
        bool used = false;
        bool captured = false;
    };

    engine::InputEvent PointerEvent(engine::InputEventType type, float x, float y) const;
    void FingerPosition(const SDL_TouchFingerEvent& f, float& x, float& y) const;
    void MousePosition(int mx, int my, float& x, float& y) const;
    Finger* FindFinger(SDL_FingerID id);
    void PushTouchCount(std::vector<engine::InputEvent>& out);
    void UpdateKeySteer();
    void PadKey(engine::KeyCode key, bool down, std::vector<engine::InputEvent>& out);

    int _windowWidth = 1;
    int _windowHeight = 1;
    int _pixelWidth = 1;
    int _pixelHeight = 1;

    Owner _owner = Owner::None;
    SDL_FingerID _ownerFinger = 0;
    bool _mouseCaptured = false;  // a left press the console took
    std::array<Finger, MAX_FINGERS> _fingers{};
    int _reportedTouches = 0;
    VirtualPointer _device;
    std::bitset<engine::KEY_CODE_COUNT> _keysHeld;
};

}  // namespace throng::backend
