#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A pressable control: a click (press and release over it, no drag taking the press
/// away) raises onClick while the button is interactable. Code subscribes to onClick.
/// A button that fires on press (template field "fireOnPress") raises onClick as the
/// pointer goes down on it instead, so the press that works it can go on into the game (the
/// start screen's press is held to run).
class Button final : public Selectable, public IPointerClickHandler {
    THRONG_COMPONENT(Button)
public:
    /// Raised once per click (after the pointer-up), or once per press when firing on press.
    Event<> onClick;

    /// Raises onClick if interactable; returns whether it did.
    bool Press();

    bool GetFireOnPress() const { return _fireOnPress; }
    void SetFireOnPress(bool on) { _fireOnPress = on; }

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;

private:
    bool _fireOnPress = false;
};

}  // namespace engine
