/*
 * Raises onClick through Press, on pointer down or on click; _fireOnPress picks one of the two, so
 * a single press doesn't fire twice.
 */
#include "engine/ui/Button.h"

#include "engine/assets/FieldList.h"

namespace engine {

void Button::Reflect(FieldList<Button>& f)
{
    f.Field("interactable", &Button::_interactable).Field("fireOnPress", &Button::_fireOnPress);
}

bool Button::Press()
{
    // Tested here so that calls from code obey it as pointer events do.
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerDown(const PointerEventData& eventData)
{
    Selectable::OnPointerDown(eventData);
    if (_fireOnPress) Press();
}

void Button::OnPointerClick(const PointerEventData&)
{
    if (!_fireOnPress) Press();
}

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::Button, "Button")
