#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// The pause panel's logic. While the panel is shown the game's time stands still (time
/// scale 0: no physics step, no timer, no scaled routine, no fight bout), and the game sees
/// no input; hiding the panel in any way gives the time back as it was. Resume returns to
/// the play panel with the run exactly where it stopped; Restart starts the level again.
class PauseGame : public engine::Component {
    THRONG_COMPONENT(PauseGame)
public:
    /// Bound to the Resume button.
    void OnResume();
    /// Bound to the Restart button: the game's restart, with the time running again.
    void OnRestart();

    /// Whether a pause panel holds the game's time now.
    static bool IsPaused();

    void OnEnable() override;
    void OnDisable() override;

private:
    void Release();

    float _timeScale = 1.0f;
    bool _holding = false;
};
