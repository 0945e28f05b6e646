/*
 * Tracks whether a control is pressed: entering that state requires being interactable, leaving it
 * does not, so blocking a control mid-press cannot leave it stuck.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const
{
    return _interactable && IsActiveAndEnabled() && CanvasGroup::EffectOn(*GetGameObject()).interactable;
}

void Selectable::OnPointerDown(const PointerEventData&)
{
    if (IsInteractable()) _pressed = true;
}

void Selectable::OnPointerUp(const PointerEventData&) { _pressed = false; }

void Selectable::OnDisable() { _pressed = false; }

}  // namespace engine
