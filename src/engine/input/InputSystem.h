#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/math/MathTypes.h"

namespace engine {

class InputSource;

/// The input state of one frame: the primary pointer, the touch count, the keys and the
/// screen size. Events (pushed directly or by the source) are applied in order at the start
/// of the next frame. Held state and position read the same everywhere in a frame; the
/// pressed and released edges have two views:
/// - outside fixed steps (Update, UI routing, drawing) an edge is true for the frame it
///   happened in;
/// - inside a fixed step an edge is latched from the frame it happened in until the end of
///   the first fixed step that follows, so code reading input in FixedUpdate sees every
///   press and release exactly once, whether its frame ran no fixed step or several.
class InputSystem {
public:
    static constexpr int DEFAULT_SCREEN_WIDTH = 1080;
    static constexpr int DEFAULT_SCREEN_HEIGHT = 1920;

    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// The instance the Input facade reads; null when none is set.
    static InputSystem* Current();
    /// Makes system (or null) the facade's instance. A system clears itself when destroyed.
    static void SetCurrent(InputSystem* system);

    /// Source polled by every BeginFrame; not owned, null for none. It must outlive its use.
    void SetSource(InputSource* source) { _source = source; }
    InputSource* Source() const { return _source; }

    /// Starts a frame: drops the previous frame's edges, lets the source push its due events
    /// and applies every pending event in order. unscaledTime is in seconds.
    void BeginFrame(double unscaledTime);
    /// Ends the frame: pressed- and released-this-frame flags clear; held state stays.
    /// Edges that no fixed step has seen yet stay latched for the next one.
    void EndFrame();
    /// Around each fixed step (the World calls these): inside, edges read the latched view;
    /// the end of a step drops the edges it has seen.
    void BeginFixedStep() { _inFixedStep = true; }
    void EndFixedStep();
    /// Forgets every press and release not yet seen, latched ones included; held state and
    /// position stay. For input that was not the game's (a pause panel's buttons).
    void DropEdges();

    /// Queue events for the next BeginFrame. Pointer coordinates: screen pixels, x right,
    /// y up from the bottom edge.
    void PushPointerDown(float x, float y);
    void PushPointerMove(float x, float y);
    void PushPointerUp();
    void PushTouchCount(int count);
    void PushKeyDown(KeyCode key);
    void PushKeyUp(KeyCode key);
    void Push(const InputEvent& event);

    /// Primary pointer went down this frame, or inside a fixed step since the last fixed step
    /// (also true if it went up again since).
    bool GetPointerDown() const { return _inFixedStep ? _fixedPointerDown : _pointerDown; }
    /// Primary pointer is down after this frame's events.
    bool GetPointer() const { return _pointerHeld; }
    /// Primary pointer went up this frame, or inside a fixed step since the last fixed step.
    bool GetPointerUp() const { return _inFixedStep ? _fixedPointerUp : _pointerUp; }
    /// Last known primary pointer position in screen pixels (kept after release).
    Vector2 PointerPosition() const { return _pointerPosition; }
    /// Fingers on the screen after this frame's events.
    int TouchCount() const { return _touchCount; }

    bool GetKey(KeyCode key) const { return (KeyFlags(key) & HELD) != 0; }
    bool GetKeyDown(KeyCode key) const { return (KeyFlags(key) & DOWN) != 0; }
    bool GetKeyUp(KeyCode key) const { return (KeyFlags(key) & UP) != 0; }

    /// Screen size in pixels; both at least 1.
    int ScreenWidth() const { return _screenWidth; }
    int ScreenHeight() const { return _screenHeight; }
    /// Sets the screen size at once. A side below 1 is refused: false, and the size stays;
    /// the caller says why (input sits below the engine's log).
    bool SetScreenSize(int width, int height);

    /// Unscaled time passed to the last BeginFrame, seconds.
    double FrameTime() const { return _frameTime; }

private:
    static constexpr std::uint8_t HELD = 1;
    static constexpr std::uint8_t DOWN = 2;
    static constexpr std::uint8_t UP = 4;

    std::uint8_t KeyFlags(KeyCode key) const;
    void Apply(const InputEvent& event);
    void ClearEdges();

    InputSource* _source = nullptr;
    std::vector<InputEvent> _pending;
    bool _pointerDown = false;
    bool _pointerHeld = false;
    bool _pointerUp = false;
    bool _fixedPointerDown = false;
    bool _fixedPointerUp = false;
    bool _inFixedStep = false;
    Vector2 _pointerPosition{0.0f, 0.0f};
    int _touchCount = 0;
    std::array<std::uint8_t, KEY_CODE_COUNT> _keys{};
    // DOWN and UP bits not yet seen by a fixed step.
    std::array<std::uint8_t, KEY_CODE_COUNT> _fixedKeys{};
    int _screenWidth = DEFAULT_SCREEN_WIDTH;
    int _screenHeight = DEFAULT_SCREEN_HEIGHT;
    double _frameTime = 0.0;
};

}  // namespace engine
