#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Selectable;

/// Routes the primary pointer to the UI, once per frame, and keeps the World's canvases in
/// drawing order. Created with the first enabled Canvas (World::GetOrAddSystem).
///
/// Frame phase: OnFrameStart, right after input is read and before the fixed steps, so
/// UI handlers (button clicks, drags) run before this frame's FixedUpdate and Update see
/// the press. IsPointerOverUI() raycasts when asked.
///
/// Per press: the pointer-down goes to the nearest IPointerDownHandler from the topmost hit
/// object upward; that object (or, if none, the nearest click handler) takes the press.
/// The nearest IDragHandler is the drag target: once the pointer has moved dragThreshold
/// pixels from the press it gets OnBeginDrag, then OnDrag on every move (a drag target
/// other than the pressed object takes the press: the pressed one gets OnPointerUp and
/// no click). At release: OnEndDrag (if dragging), OnPointerUp to the pressed object, then
/// OnPointerClick if the pointer is released over the pressed object's click handler.
class UIEventSystem final : public WorldSystem {
public:
    static constexpr float DEFAULT_DRAG_THRESHOLD = 10.0f;

    /// The current World's system, or nullptr before any Canvas was enabled.
    static UIEventSystem* Current();

    /// The primary pointer is down (or went up this frame) over a raycast target of a
    /// visible canvas. Game code uses it to keep a tap on a button from driving the game.
    static bool IsPointerOverUI();

    /// Sends down, up and click to an object as a tap would, ignoring geometry and blocking
    /// (scripted taps, tests). Returns whether a click handler received the click.
    static bool Click(GameObject& target);
    /// As above for a control; false (nothing sent) when it is not interactable.
    static bool Click(Selectable& control);
    /// Click on the active object with that name or "Root/Child" path; false when absent.
    static bool ClickByName(const std::string& nameOrPath);
    /// Raised with the object about to receive each click, by pointer or by Click (the
    /// game's click sound listens here).
    static Event<GameObject*>& Clicked();

    /// Topmost raycast target under a screen point (pixels, y up): canvases from the highest
    /// sort order down, later siblings first; skips inactive objects, disabled graphics,
    /// graphics that are not raycast targets and subtrees whose groups do not block
    /// raycasts. nullptr when the point is over no UI.
    GameObject* Raycast(const Vector2& screenPoint);
    /// Root canvases that are visible, in drawing order (ascending sort order, then the
    /// order they were enabled in). Valid until canvases are enabled or disabled.
    const std::vector<Canvas*>& DrawOrder();

    /// Pixels the pointer must move from the press before a drag begins; at least 0.
    float GetDragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float pixels) { _dragThreshold = pixels > 0.0f ? pixels : 0.0f; }
    /// When off, the pointer is not routed (a press in progress is dropped without events).
    bool IsRoutingEnabled() const { return _routing; }
    void SetRoutingEnabled(bool enabled);
    /// The press being routed (valid while IsPressActive()).
    const PointerEventData& CurrentPress() const { return _data; }
    bool IsPressActive() const { return _pressActive; }

    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);

    void OnFrameStart(float deltaTime) override;
    /// Before the animators and the camera brain.
    FrameStage Stage() const override { return FrameStage::UIEvents; }

private:
    void Press(const Vector2& position);
    void Move(const Vector2& position);
    void Release(const Vector2& position);
    void ResetPress();

    std::vector<Ref<Canvas>> _canvases;  // in order of enabling
    std::vector<Canvas*> _drawOrder;     // rebuilt by DrawOrder()
    PointerEventData _data;
    bool _pressActive = false;
    bool _routing = true;
    float _dragThreshold = DEFAULT_DRAG_THRESHOLD;
};

}  // namespace engine
