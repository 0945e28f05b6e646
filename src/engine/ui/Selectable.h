#pragma once

#include "engine/core/Component.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {

/// Base of the UI controls that react to the pointer (Button, Toggle). It answers only
/// while interactable: its own flag set, active and enabled, and every CanvasGroup above it
/// interactable. A non-interactable control still blocks the pointer if a graphic catches it.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    /// The control's own flag.
    bool GetInteractable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    /// Whether the control answers the pointer now (see the class comment).
    bool IsInteractable() const;
    /// True between a pointer press on it and the end of that press (or a drag taking it).
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerUp(const PointerEventData& eventData) override;
    void OnDisable() override;

protected:
    Selectable() = default;

    bool _interactable = true;

private:
    bool _pressed = false;
};

}  // namespace engine
