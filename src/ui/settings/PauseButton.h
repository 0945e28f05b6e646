#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "ui/screens/ButtonClickHandler.h"

/// The play panel's pause button: a click opens the pause panel, and so does the window
/// losing the focus while the play panel is shown.
class PauseButton final : public ButtonClickHandler {
    THRONG_COMPONENT(PauseButton)
public:
    /// Opens the pause panel (nothing when the game is paused already).
    static void Pause();

    void OnEnable() override;
    void OnDisable() override;

protected:
    void ClickHandler() override { Pause(); }

private:
    void OnFocus(bool focused);

    engine::Subscription _focus;
};
