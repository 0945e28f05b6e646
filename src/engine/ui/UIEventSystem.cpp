/*
 * Turns the pointer state of each frame into down, drag, up and click calls on UI objects, and
 * answers which object lies under a point. OnFrameStart drives a small state machine: Press opens
 * a press and picks its targets, Move tracks it and may start a drag, Release closes it. The state
 * lives in _data, with _pressActive telling whether it means anything. Raycast and drawing share
 * DrawOrder, so what is drawn on top is also hit first. The Click functions send a similar
 * sequence from a local event, leaving a real press untouched.
 */
#include "engine/ui/UIEventSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

UIEventSystem* UIEventSystem::Current()
{
    World* world = World::Current();
    return world != nullptr ? world->GetSystem<UIEventSystem>() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Canvases

void UIEventSystem::RegisterCanvas(Canvas& canvas)
{
    // Registering twice must not add a second entry, or the canvas would be drawn and raycast
    // twice.
    for (const auto& c : _canvases) {
        if (c.Get() == &canvas) return;
    }
    _canvases.emplace_back(&canvas);
}

void UIEventSystem::UnregisterCanvas(Canvas& canvas)
{
    // Entries whose canvas is already gone are removed in the same pass.
    std::erase_if(_canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

// Rebuilds and returns one shared vector, so a later call rewrites the list an earlier caller
// still holds. Do not call it, or Raycast, while iterating over the result.
const std::vector<Canvas*>& UIEventSystem::DrawOrder()
{
    _drawOrder.clear();
    for (const auto& ref : _canvases) {
        Canvas* c = ref.Get();
        if (c == nullptr || !c->IsVisible() || !c->IsRootCanvas()) continue;
        // Insertion keeps equal sort orders in enabling order and never allocates once the
        // vector has grown to the number of canvases.
        auto at = _drawOrder.end();
        while (at != _drawOrder.begin() && (*(at - 1))->GetSortOrder() > c->GetSortOrder()) --at;
        // Goes after entries of equal order: canvases enabled with orders 0, 5, 0 come out as
        // first, third, second.
        _drawOrder.insert(at, c);
    }
    return _drawOrder;
}

// ---------------------------------------------------------------------------------------
// Raycast

GameObject* UIEventSystem::Raycast(const Vector2& screenPoint)
{
    const std::vector<Canvas*>& order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* hit = nullptr;
        // The walk goes in drawing order, so the last target containing the point is on top.
        CanvasWalker::Walk(**it, [&](const CanvasWalker::Node& node) {
            // Return skips just this node; an earlier hit stays in place unless a later node
            // replaces it.
            if (!node.groups.blocksRaycasts || !node.screenRect.Contains(screenPoint)) return;
            for (const auto& c : node.object->Components()) {
                const auto* g = dynamic_cast<const Graphic*>(c.get());
                if (g != nullptr && g->IsEnabled() && g->IsRaycastTarget()) {
                    hit = node.object;
                    return;
                }
            }
        });
        // The topmost canvas with a hit wins, so canvases below it are not walked.
        if (hit != nullptr) return hit;
    }
    return nullptr;
}

bool UIEventSystem::IsPointerOverUI()
{
    UIEventSystem* system = Current();
    const InputSystem* input = InputSystem::Current();
    if (system == nullptr || input == nullptr) return false;
    // A touch screen keeps the last position after the finger lifts; only a live press counts.
    if (!input->GetPointer() && !input->GetPointerUp()) return false;
    // Casts afresh instead of using _data.hitObject, so the answer does not depend on a press
    // being routed.
    return system->Raycast(input->PointerPosition()) != nullptr;
}

// ---------------------------------------------------------------------------------------
// Routing

namespace {

void SendDown(GameObject* g, const PointerEventData& d)
{
    ExecuteEvents::Execute<IPointerDownHandler>(g, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}
void SendUp(GameObject* g, const PointerEventData& d)
{
    ExecuteEvents::Execute<IPointerUpHandler>(g, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
}
void SendClick(GameObject* g, const PointerEventData& d)
{
    // Raised before the handler runs, because the handler may destroy the object or change the
    // scene.
    if (g != nullptr) UIEventSystem::Clicked().Invoke(g);
    ExecuteEvents::Execute<IPointerClickHandler>(g, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
}

}  // namespace

void UIEventSystem::OnFrameStart(float)
{
    const InputSystem* input = InputSystem::Current();
    if (input == nullptr || !_routing) return;
    const Vector2 position = input->PointerPosition();
    // Down is tested before the held state: a quick tap can report both down and no longer held in
    // one frame, and must still send its full sequence.
    if (input->GetPointerDown()) {
        // A new press while one is open means its release fell in this frame before it.
        if (_pressActive) Release(_data.position);
        Press(position);
        if (!input->GetPointer()) Release(position);  // tapped within one frame
    } else if (_pressActive) {
        Move(position);
        if (!input->GetPointer()) Release(position);
    }
}

// The order matters: the event is filled in before OnPointerDown sees it, and the drag target is
// looked up after that handler has run.
void UIEventSystem::Press(const Vector2& position)
{
    ResetPress();
    _pressActive = true;
    _data.position = position;
    _data.pressPosition = position;
    _data.eligibleForClick = true;
    GameObject* hit = Raycast(position);
    _data.hitObject = hit;
    GameObject* pressed = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit);
    _data.pressObject = pressed;
    SendDown(pressed, _data);
    // Chosen after SendDown, so an object with only a click handler can own the press without
    // being sent a down.
    if (pressed == nullptr) _data.pressObject = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    _data.dragObject = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
}

void UIEventSystem::Move(const Vector2& position)
{
    const Vector2 delta = position - _data.position;
    // A still pointer sends no OnDrag, and even a threshold of 0 needs some motion to begin a
    // drag.
    if (delta == Vector2(0.0f)) return;
    _data.delta = delta;
    _data.position = position;
    _data.hitObject = Raycast(position);
    GameObject* drag = _data.dragObject.Get();
    if (drag == nullptr) return;
    // Measured from the press point, not the last position, so slow motion adds up. A press at
    // (100, 100) moved to (106, 108) is exactly 10 pixels away and starts a drag at the default
    // threshold.
    if (!_data.dragging && glm::length(position - _data.pressPosition) >= _dragThreshold) {
        _data.dragging = true;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(_data); });
        // An object that is both pressed and dragged keeps its press, and can still be clicked if
        // released over itself.
        if (GameObject* pressed = _data.pressObject.Get(); pressed != drag) {
            SendUp(pressed, _data);
            _data.eligibleForClick = false;
            _data.pressObject = nullptr;
        }
    }
    // The drag target may have gone while its begin-drag ran.
    if (_data.dragging && _data.dragObject) {
        // Runs in the same move as OnBeginDrag too, so the motion that crossed the threshold is
        // not lost.
        ExecuteEvents::Execute<IDragHandler>(_data.dragObject.Get(), [&](IDragHandler& h) { h.OnDrag(_data); });
    }
}

void UIEventSystem::Release(const Vector2& position)
{
    // The last motion of a press can arrive in its release frame; deliver it as a move first.
    Move(position);
    // Needed even after Move, which returns early without motion while the UI under the pointer
    // may have changed.
    _data.hitObject = Raycast(position);
    if (_data.dragging && _data.dragObject) {
        ExecuteEvents::Execute<IEndDragHandler>(_data.dragObject.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(_data); });
    }
    GameObject* pressed = _data.pressObject.Get();
    SendUp(pressed, _data);
    // pressObject is read again because the up handler may have removed the object or ended the
    // press. The handler lookup starts at the object now under the pointer, so releasing over a
    // child of the pressed button still clicks it.
    if (pressed != nullptr && _data.eligibleForClick && _data.pressObject &&
        ExecuteEvents::GetEventHandler<IPointerClickHandler>(_data.hitObject.Get()) == pressed) {
        SendClick(pressed, _data);
    }
    ResetPress();
}

void UIEventSystem::ResetPress()
{
    _pressActive = false;
    _data = PointerEventData{};
}

void UIEventSystem::SetRoutingEnabled(bool enabled)
{
    _routing = enabled;
    // Clearing the press keeps a later frame from releasing a press whose motion was not followed.
    if (!enabled) ResetPress();
}

// ---------------------------------------------------------------------------------------
// Scripted clicks

bool UIEventSystem::Click(GameObject& target)
{
    if (!target.ActiveInHierarchy()) return false;
    PointerEventData data;
    // No real pointer exists, so handlers that read a position get the centre of the target's
    // rect.
    data.position = RectTransform::FrameOf(target).ScreenRect().Center();
    data.pressPosition = data.position;
    data.eligibleForClick = true;
    data.hitObject = &target;
    GameObject* pressed = ExecuteEvents::GetEventHandler<IPointerDownHandler>(&target);
    data.pressObject = pressed;
    SendDown(pressed, data);
    // Looked up after the down handler has run, so it reflects any change that handler made.
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(&target);
    if (pressed == nullptr) {
        pressed = click;
        data.pressObject = pressed;
    }
    SendUp(pressed, data);
    // As with a real press, the click needs one object to own both: a child with its own down
    // handler inside a button receives down and up, but the button gets no click and the result is
    // false.
    if (click == nullptr || click != pressed) return false;
    SendClick(click, data);
    return true;
}

bool UIEventSystem::Click(Selectable& control)
{
    if (!control.IsInteractable()) return false;
    return Click(*control.GetGameObject());
}

Event<GameObject*>& UIEventSystem::Clicked()
{
    // One event for the whole process, so listeners outlive a World and must unsubscribe
    // themselves.
    static Event<GameObject*> clicked;
    return clicked;
}

bool UIEventSystem::ClickByName(const std::string& nameOrPath)
{
    World* world = World::Current();
    GameObject* target = world != nullptr ? world->Find(nameOrPath) : nullptr;
    return target != nullptr && Click(*target);
}

}  // namespace engine
