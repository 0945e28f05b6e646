/*
 * Turns SDL mouse, finger, key, controller and window events into InputEvents appended to the
 * caller's vector. One owner field settles who drives the primary pointer: a mouse press or finger
 * takes it only while it is free, and Advance tells the key-and-pad device whether it may start.
 * Translate works on events as they arrive, while Advance moves the device pointer on by time.
 * Keyboard and pad buttons share one set of held keys, from which the steer direction is worked
 * out again after each change. SetSizes has to come before positions mean anything, as the sizes
 * start at 1.
 */
#include "backend/SdlEventTranslator.h"

#include <algorithm>

namespace throng::backend {

using engine::InputEvent;
using engine::InputEventType;
using engine::KeyCode;

void SdlEventTranslator::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight)
{
    // Never below 1, because MousePosition divides by the window size.
    _windowWidth = std::max(1, windowWidth);
    _windowHeight = std::max(1, windowHeight);
    _pixelWidth = std::max(1, pixelWidth);
    _pixelHeight = std::max(1, pixelHeight);
}

InputEvent SdlEventTranslator::PointerEvent(InputEventType type, float x, float y) const
{
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
}

void SdlEventTranslator::MousePosition(int mx, int my, float& x, float& y) const
{
    // Pixels per window point: 800 points across 1600 pixels gives 2, so mx 100 lands at x 200.
    const float sx = static_cast<float>(_pixelWidth) / static_cast<float>(_windowWidth);
    const float sy = static_cast<float>(_pixelHeight) / static_cast<float>(_windowHeight);
    x = std::clamp(static_cast<float>(mx) * sx, 0.0f, static_cast<float>(_pixelWidth));
    // SDL counts y down from the top, hence the subtraction: with 1200 pixels over 600 points, my
    // 150 becomes 1200 - 300 = 900. The clamp keeps a drag that leaves the window on its edge.
    y = std::clamp(static_cast<float>(_pixelHeight) - static_cast<float>(my) * sy, 0.0f,
                   static_cast<float>(_pixelHeight));
}

void SdlEventTranslator::FingerPosition(const SDL_TouchFingerEvent& f, float& x, float& y) const
{
    x = std::clamp(f.x, 0.0f, 1.0f) * static_cast<float>(_pixelWidth);
    // Flipped before scaling: a finger a quarter of the way down a 1000 pixel screen reads 750.
    y = (1.0f - std::clamp(f.y, 0.0f, 1.0f)) * static_cast<float>(_pixelHeight);
}

SdlEventTranslator::Finger* SdlEventTranslator::FindFinger(SDL_FingerID id)
{
    for (Finger& f : _fingers) {
        // The used flag is tested too, since a cleared slot holds id 0 and must not match a finger
        // with that id.
        if (f.used && f.id == id) return &f;
    }
    return nullptr;
}

int SdlEventTranslator::TouchCount() const
{
    int n = 0;
    for (const Finger& f : _fingers) {
        // Captured fingers keep a slot so their later events are recognised, but the game does not
        // see them in the count.
        if (f.used && !f.captured) ++n;
    }
    return n;
}

void SdlEventTranslator::PushTouchCount(std::vector<InputEvent>& out)
{
    const int count = TouchCount();
    // Sends changes only, so callers may run this after any change to the fingers; a captured
    // finger leaves the count as it was and nothing goes out.
    if (count == _reportedTouches) return;
    _reportedTouches = count;
    InputEvent e;
    e.type = InputEventType::TouchCount;
    e.count = count;
    out.push_back(e);
}

void SdlEventTranslator::ReleaseAll(std::vector<InputEvent>& out)
{
    // The device has a down state of its own and is asked to end its press itself; for a mouse or
    // finger the owner field is the only state, so a plain up will do.
    if (_owner == Owner::Device) {
        _device.Release(out);
    } else if (_owner != Owner::None) {
        out.push_back(PointerEvent(InputEventType::PointerUp, 0.0f, 0.0f));
    }
    _owner = Owner::None;
    // Keys let go while the window was away never send their up: release them all here.
    for (int k = 1; k < engine::KEY_CODE_COUNT; ++k) {
        if (!_keysHeld.test(static_cast<std::size_t>(k))) continue;
        InputEvent e;
        e.type = InputEventType::KeyUp;
        e.key = static_cast<KeyCode>(k);
        out.push_back(e);
    }
    // The loop bypasses HandleKey, so the device's run and steer holds are not updated by it and
    // are cleared separately below.
    _keysHeld.reset();
    _device.Clear(VirtualPointer::KEYS);
    _device.Clear(VirtualPointer::PAD);
    _mouseCaptured = false;
    // All slots are emptied before the count is compared, so a game that last heard 2 now gets a
    // single 0. A late up from one of these fingers finds no slot and is ignored.
    for (Finger& f : _fingers) f = Finger{};
    PushTouchCount(out);
}

void SdlEventTranslator::Translate(const SDL_Event& event, bool pointerCaptured, bool keyboardCaptured,
                                   std::vector<InputEvent>& out)
{
    float x = 0.0f;
    float y = 0.0f;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also send mouse events made from touches; they are skipped here because the
        // finger cases already handle those touches.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
        // A captured press never becomes the owner, so its moves and its up fail the owner test
        // below and are swallowed with it.
        if (pointerCaptured) {
            _mouseCaptured = true;
            return;
        }
        // A press made while something else holds the pointer is lost for good: it does not take
        // over when the holder lets go.
        if (_owner != Owner::None) return;
        _owner = Owner::Mouse;
        MousePosition(event.button.x, event.button.y, x, y);
        out.push_back(PointerEvent(InputEventType::PointerDown, x, y));
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || _owner != Owner::Mouse) return;
        MousePosition(event.motion.x, event.motion.y, x, y);
        out.push_back(PointerEvent(InputEventType::PointerMove, x, y));
        return;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
        _mouseCaptured = false;
        if (_owner != Owner::Mouse) return;
        _owner = Owner::None;
        MousePosition(event.button.x, event.button.y, x, y);
        // The release point matters to a click: move there first, then let go.
        out.push_back(PointerEvent(InputEventType::PointerMove, x, y));
        out.push_back(PointerEvent(InputEventType::PointerUp, x, y));
        return;
    case SDL_FINGERDOWN: {
        if (FindFinger(event.tfinger.fingerId) != nullptr) return;
        auto slot = std::find_if(_fingers.begin(), _fingers.end(), [](const Finger& f) { return !f.used; });
        // With all MAX_FINGERS slots taken the finger is neither counted nor tracked, and its
        // later motion and up match nothing.
        if (slot == _fingers.end()) return;
        slot->used = true;
        slot->id = event.tfinger.fingerId;
        // Decided once, at the touch: the console opening or closing later does not change whose
        // finger this is.
        slot->captured = pointerCaptured;
        PushTouchCount(out);
        // A second finger only raises the count. If the first one lifts, the second does not
        // inherit the pointer; a new touch has to start it.
        if (!slot->captured && _owner == Owner::None) {
            _owner = Owner::Finger;
            _ownerFinger = slot->id;
            FingerPosition(event.tfinger, x, y);
            out.push_back(PointerEvent(InputEventType::PointerDown, x, y));
        }
        return;
    }
    case SDL_FINGERMOTION:
        if (_owner != Owner::Finger || event.tfinger.fingerId != _ownerFinger) return;
        FingerPosition(event.tfinger, x, y);
        out.push_back(PointerEvent(InputEventType::PointerMove, x, y));
        return;
    case SDL_FINGERUP: {
        Finger* f = FindFinger(event.tfinger.fingerId);
        if (f == nullptr) return;
        *f = Finger{};
        // Compares the event's id, since the slot has just been cleared.
        if (_owner == Owner::Finger && event.tfinger.fingerId == _ownerFinger) {
            _owner = Owner::None;
            FingerPosition(event.tfinger, x, y);
            out.push_back(PointerEvent(InputEventType::PointerMove, x, y));
            out.push_back(PointerEvent(InputEventType::PointerUp, x, y));
        }
        PushTouchCount(out);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.type == SDL_KEYDOWN && event.key.repeat != 0) return;
        HandleKey(KeyFromSdl(event.key.keysym.sym), event.type == SDL_KEYDOWN, keyboardCaptured, out);
        return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        HandlePadButton(PadFromSdl(event.cbutton.button), event.type == SDL_CONTROLLERBUTTONDOWN, out);
        return;
    case SDL_CONTROLLERAXISMOTION:
        // Scales the signed 16-bit axis to about -1 .. 1: a value of 16384 becomes roughly 0.5.
        // The other axes are ignored.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) HandleStick(static_cast<float>(event.caxis.value) / 32767.0f);
        return;
    case SDL_CONTROLLERDEVICEREMOVED:
        ReleasePad(out);
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_HIDDEN) {
            ReleaseAll(out);
        }
        return;
    default:
        return;
    }
}

void SdlEventTranslator::HandleKey(KeyCode key, bool down, bool captured, std::vector<InputEvent>& out)
{
    if (key == KeyCode::None) return;
    const auto index = static_cast<std::size_t>(key);
    if (down) {
        // Keyboard, pad and scripts share this bit, so d-pad left while the left arrow is held
        // adds no second KeyDown.
        if (captured || _keysHeld.test(index)) return;
        _keysHeld.set(index);
    } else {
        // Key-ups always pass, so a key pressed before the console opened does not stick.
        _keysHeld.reset(index);
    }
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = key;
    out.push_back(e);
    // Worked out from all three keys, so letting go of Space while W is still held keeps the run
    // going.
    const bool run = _keysHeld.test(static_cast<std::size_t>(KeyCode::Space)) ||
                     _keysHeld.test(static_cast<std::size_t>(KeyCode::UpArrow)) ||
                     _keysHeld.test(static_cast<std::size_t>(KeyCode::W));
    _device.SetRunHeld(VirtualPointer::KEYS, run);
    UpdateKeySteer();
}

void SdlEventTranslator::UpdateKeySteer()
{
    const auto held = [this](KeyCode k) { return _keysHeld.test(static_cast<std::size_t>(k)); };
    // Two keys for one side count once and opposite sides cancel: A with LeftArrow gives -1, A
    // with D gives 0.
    const int left = held(KeyCode::LeftArrow) || held(KeyCode::A) ? 1 : 0;
    const int right = held(KeyCode::RightArrow) || held(KeyCode::D) ? 1 : 0;
    _device.SetKeySteer(right - left);
}

void SdlEventTranslator::PadKey(KeyCode key, bool down, std::vector<InputEvent>& out)
{
    // Passed as not captured: a console that is typing does not hold back pad buttons.
    HandleKey(key, down, false, out);
}

void SdlEventTranslator::HandlePadButton(engine::PadButton button, bool down, std::vector<InputEvent>& out)
{
    using engine::PadButton;
    switch (button) {
    // Goes straight to the device and sends no key event; PAD is a separate source from KEYS, so
    // the button and the run keys are held independently.
    case PadButton::South: _device.SetRunHeld(VirtualPointer::PAD, down); return;
    case PadButton::East:
    case PadButton::Back:
    case PadButton::Start: PadKey(KeyCode::Escape, down, out); return;
    case PadButton::DpadLeft: PadKey(KeyCode::LeftArrow, down, out); return;
    case PadButton::DpadRight: PadKey(KeyCode::RightArrow, down, out); return;
    case PadButton::DpadDown: PadKey(KeyCode::DownArrow, down, out); return;
    default: return;
    }
}

void SdlEventTranslator::ReleasePad(std::vector<InputEvent>& out)
{
    _device.Clear(VirtualPointer::PAD);
    // These are the keys HandlePadButton can press; a new mapping there needs its key here too, or
    // unplugging the pad leaves it held.
    for (KeyCode k : {KeyCode::Escape, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::DownArrow}) {
        if (_keysHeld.test(static_cast<std::size_t>(k))) HandleKey(k, false, false, out);
    }
}

void SdlEventTranslator::Advance(double time, int screenWidth, const engine::Vector2& pressPoint,
                                 std::vector<InputEvent>& out)
{
    // Ownership follows the change in the device's down state across the call, so the state has to
    // be read before it.
    const bool wasDown = _device.IsDown();
    _device.Advance(time, screenWidth, pressPoint, _owner == Owner::None, out);
    if (!wasDown && _device.IsDown()) _owner = Owner::Device;
    if (wasDown && !_device.IsDown()) _owner = Owner::None;
}

engine::PadButton SdlEventTranslator::PadFromSdl(int button)
{
    using engine::PadButton;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::None;
    }
}

KeyCode SdlEventTranslator::KeyFromSdl(SDL_Keycode key)
{
    // Relies on KeyCode keeping its letters in alphabetical order without gaps: SDLK_c is 2 past
    // SDLK_a and gives A + 2. The digits and function keys work the same way.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
    }
}

}  // namespace throng::backend
