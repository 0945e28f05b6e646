#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A pressable control: a click (press and release over it, no drag taking the press
/// away) raises onClick while the button is interactable. Code subscribes to onClick.
class Button final : public Selectable, public IPointerClickHandler {
    THRONG_COMPONENT(Button)
public:
    /// Raised once per click, after the pointer-up.
    Event<> onClick;

    /// Raises onClick if interactable; returns whether it did.
    bool Press();

    void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace engine
