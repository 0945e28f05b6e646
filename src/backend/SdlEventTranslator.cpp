#include "backend/SdlEventTranslator.h"

#include <algorithm>

namespace throng::backend {

using engine::InputEvent;
using engine::InputEventType;
using engine::KeyCode;

void SdlEventTranslator::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight)
{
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
    const float sx = static_cast<float>(_pixelWidth) / static_cast<float>(_windowWidth);
    const float sy = static_cast<float>(_pixelHeight) / static_cast<float>(_windowHeight);
    x = std::clamp(static_cast<float>(mx) * sx, 0.0f, static_cast<float>(_pixelWidth));
    y = std::clamp(static_cast<float>(_pixelHeight) - static_cast<float>(my) * sy, 0.0f,
                   static_cast<float>(_pixelHeight));
}

void SdlEventTranslator::FingerPosition(const SDL_TouchFingerEvent& f, float& x, float& y) const
{
    x = std::clamp(f.x, 0.0f, 1.0f) * static_cast<float>(_pixelWidth);
    y = (1.0f - std::clamp(f.y, 0.0f, 1.0f)) * static_cast<float>(_pixelHeight);
}

SdlEventTranslator::Finger* SdlEventTranslator::FindFinger(SDL_FingerID id)
{
    for (Finger& f : _fingers) {
        if (f.used && f.id == id) return &f;
    }
    return nullptr;
}

int SdlEventTranslator::TouchCount() const
{
    int n = 0;
    for (const Finger& f : _fingers) {
        if (f.used && !f.captured) ++n;
    }
    return n;
}

void SdlEventTranslator::PushTouchCount(std::vector<InputEvent>& out)
{
    const int count = TouchCount();
    if (count == _reportedTouches) return;
    _reportedTouches = count;
    InputEvent e;
    e.type = InputEventType::TouchCount;
    e.count = count;
    out.push_back(e);
}

void SdlEventTranslator::ReleaseAll(std::vector<InputEvent>& out)
{
    if (_owner != Owner::None) out.push_back(PointerEvent(InputEventType::PointerUp, 0.0f, 0.0f));
    _owner = Owner::None;
    _mouseCaptured = false;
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
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return;
        if (pointerCaptured) {
            _mouseCaptured = true;
            return;
        }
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
        if (slot == _fingers.end()) return;
        slot->used = true;
        slot->id = event.tfinger.fingerId;
        slot->captured = pointerCaptured;
        PushTouchCount(out);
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
    case SDL_KEYUP: {
        const KeyCode key = KeyFromSdl(event.key.keysym.sym);
        if (key == KeyCode::None) return;
        InputEvent e;
        e.key = key;
        if (event.type == SDL_KEYDOWN) {
            if (event.key.repeat != 0 || keyboardCaptured) return;
            e.type = InputEventType::KeyDown;
        } else {
            e.type = InputEventType::KeyUp;
        }
        out.push_back(e);
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_HIDDEN) {
            ReleaseAll(out);
        }
        return;
    default:
        return;
    }
}

KeyCode SdlEventTranslator::KeyFromSdl(SDL_Keycode key)
{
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
