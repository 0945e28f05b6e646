#include "engine/ui/Button.h"

namespace engine {

void Button::Reflect(FieldList<Button>& f) { f.Field("interactable", &Button::_interactable); }

bool Button::Press()
{
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace engine

THRONG_REGISTER_COMPONENT(engine::Button, "Button")
