/*
 * Turns queued input events into state that game code can read for one frame. Pushing only appends
 * to _pending; BeginFrame clears old edges, polls the source and then applies the queue, so events
 * pushed between frames come before the polled ones. Press and release edges are written twice: to
 * a frame copy cleared around each frame, and to a latched copy that lives until a fixed step
 * ends. The edge getters choose between the copies by _inFixedStep.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/InputSource.h"

namespace engine {

namespace {

InputSystem* g_current = nullptr;

// Enough for a burst of device events in one frame; beyond it the queue grows once and
// keeps the capacity.
constexpr std::size_t PENDING_CAPACITY = 64;

}  // namespace

InputSystem::InputSystem() { _pending.reserve(PENDING_CAPACITY); }

InputSystem::~InputSystem()
{
    // Only the registered instance unregisters itself, so destroying a second system leaves the
    // current one in place.
    if (g_current == this) g_current = nullptr;
}

InputSystem* InputSystem::Current() { return g_current; }

void InputSystem::SetCurrent(InputSystem* system) { g_current = system; }

void InputSystem::BeginFrame(double unscaledTime)
{
    _frameTime = unscaledTime;
    // EndFrame normally did this already; clearing again keeps a frame whose EndFrame was
    // skipped from leaking its edges into this one.
    ClearEdges();
    if (_source != nullptr) _source->Poll(unscaledTime, *this);
    for (const InputEvent& event : _pending) Apply(event);
    _pending.clear();
}

void InputSystem::EndFrame() { ClearEdges(); }

void InputSystem::EndFixedStep()
{
    // The latches go with the first step, so a second fixed step in the same frame reads no edge
    // and a press is not handled twice.
    _inFixedStep = false;
    _fixedPointerDown = false;
    _fixedPointerUp = false;
    _fixedKeys.fill(0);
}

void InputSystem::DropEdges()
{
    ClearEdges();
    _fixedPointerDown = false;
    _fixedPointerUp = false;
    _fixedKeys.fill(0);
}

void InputSystem::ClearEdges()
{
    _pointerDown = false;
    _pointerUp = false;
    // Masking with HELD removes DOWN and UP: a key pressed last frame goes from 3 to 1 and still
    // reads as held.
    for (std::uint8_t& flags : _keys) flags &= HELD;
}

void InputSystem::PushPointerDown(float x, float y) { Push({InputEventType::PointerDown, x, y, 0, KeyCode::None}); }

void InputSystem::PushPointerMove(float x, float y) { Push({InputEventType::PointerMove, x, y, 0, KeyCode::None}); }

void InputSystem::PushPointerUp() { Push({InputEventType::PointerUp, 0.0f, 0.0f, 0, KeyCode::None}); }

void InputSystem::PushTouchCount(int count) { Push({InputEventType::TouchCount, 0.0f, 0.0f, count, KeyCode::None}); }

void InputSystem::PushKeyDown(KeyCode key) { Push({InputEventType::KeyDown, 0.0f, 0.0f, 0, key}); }

void InputSystem::PushKeyUp(KeyCode key) { Push({InputEventType::KeyUp, 0.0f, 0.0f, 0, key}); }

void InputSystem::Push(const InputEvent& event) { _pending.push_back(event); }

void InputSystem::Apply(const InputEvent& event)
{
    switch (event.type) {
    case InputEventType::PointerDown:
        _pointerPosition = {event.x, event.y};
        // A second down without an up (a lost release) is only a move: no new press edge.
        if (!_pointerHeld) _pointerDown = _fixedPointerDown = true;
        _pointerHeld = true;
        break;
    case InputEventType::PointerMove:
        _pointerPosition = {event.x, event.y};
        break;
    case InputEventType::PointerUp:
        // An up without a held pointer makes no release edge. The position is left alone because
        // PushPointerUp carries only zeros.
        if (_pointerHeld) _pointerUp = _fixedPointerUp = true;
        _pointerHeld = false;
        break;
    case InputEventType::TouchCount:
        _touchCount = event.count < 0 ? 0 : event.count;
        break;
    case InputEventType::KeyDown:
    case InputEventType::KeyUp: {
        const int index = static_cast<int>(event.key);
        // Index 0 is None, which has no state; the bounds check keeps a bad key value from
        // indexing outside the arrays.
        if (index <= 0 || index >= KEY_CODE_COUNT) break;
        std::uint8_t& flags = _keys[static_cast<std::size_t>(index)];
        std::uint8_t& latched = _fixedKeys[static_cast<std::size_t>(index)];
        if (event.type == InputEventType::KeyDown) {
            // A repeated KeyDown while the key is held adds no edge. The first one takes flags
            // from 0 to 3 (HELD and DOWN).
            const std::uint8_t edge = (flags & HELD) == 0 ? DOWN : 0;
            flags |= static_cast<std::uint8_t>(HELD | edge);
            latched |= edge;
        } else {
            const std::uint8_t edge = (flags & HELD) != 0 ? UP : 0;
            // DOWN survives a release in the same frame: 3 becomes 6, so both edges read true
            // while the key is no longer held.
            flags = static_cast<std::uint8_t>((flags & ~HELD) | edge);
            latched |= edge;
        }
        break;
    }
    }
}

std::uint8_t InputSystem::KeyFlags(KeyCode key) const
{
    const int index = static_cast<int>(key);
    if (index <= 0 || index >= KEY_CODE_COUNT) return 0;
    const std::size_t i = static_cast<std::size_t>(index);
    // _fixedKeys stores edges only, so inside a fixed step the held bit still comes from the live
    // flags.
    return _inFixedStep ? static_cast<std::uint8_t>((_keys[i] & HELD) | _fixedKeys[i]) : _keys[i];
}

bool InputSystem::SetScreenSize(int width, int height)
{
    if (width < 1 || height < 1) return false;
    _screenWidth = width;
    _screenHeight = height;
    return true;
}

}  // namespace engine
