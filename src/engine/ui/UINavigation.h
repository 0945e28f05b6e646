#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Selectable;

/// Keyboard and gamepad use of the screens: one control of the screen on top has the focus,
/// Return presses it, Tab / Down / Right move the focus on and Left moves it back (the pad's
/// d-pad arrives as arrow keys), Escape presses the screen's way back (BACK_NAMES: a
/// pause button during play, Resume on the pause screen, Back or Close elsewhere).
/// Game-agnostic; the first Canvas adds it to the World.
///
/// The focus moves among the controls of the screen on top (ScreenCanvas: a canvas with a
/// backdrop across the view), or in play among the HUD's. The keys only move it while a
/// screen is up: during play the arrows steer and the focus stays where it is.
class UINavigation final : public WorldSystem {
public:
    /// Where a keyboard or pad press lands when no screen is up, as fractions of the screen
    /// (x from the left, y up from the bottom): low in the middle of the track.
    static constexpr float NEUTRAL_X = 0.5f;
    static constexpr float NEUTRAL_Y = 0.08f;

    /// Names of the controls that Escape presses, in order of preference.
    static constexpr const char* BACK_NAMES[] = {"Back", "Close", "Resume", "PauseButton", "Pause"};

    /// The current World's navigation, or nullptr when the program added none.
    static UINavigation* Current();

    /// The screen's controls in drawing order (interactable and active; in play those of the
    /// topmost canvas that has any). Valid until the UI changes.
    const std::vector<Selectable*>& Candidates();
    /// The focused control: the last one focused if it is still a candidate, else the
    /// first candidate; nullptr when there is none.
    Selectable* Focused();
    /// Moves the focus by step candidates, wrapping around.
    void Move(int step);
    /// Presses the focused control as a tap would; false when there is none.
    bool Submit();
    /// Presses the screen's way back (see BACK_NAMES); false when the screen has none.
    bool Back();

    /// Share of the view's width and height a backdrop covers at least to make a screen.
    static constexpr float FULL_SCREEN = 0.9f;

    /// The screen on top: the topmost visible canvas holding a backdrop across the width x
    /// height view (an active raycast target, see FULL_SCREEN); nullptr in play, where
    /// there is a HUD at most.
    Canvas* ScreenCanvas(int width, int height);
    /// A screen is up (ScreenCanvas is not null).
    bool IsScreenUp(int width, int height);
    /// The rectangle covers a width x height view (see FULL_SCREEN).
    static bool IsFullScreen(const Rect& rect, int width, int height);
    /// Where a press by key or pad lands: the focused control's centre while a screen is
    /// up, the neutral point otherwise. Screen pixels, y up.
    Vector2 PressPoint(int width, int height);
    /// The focus should be drawn: keys or a pad moved or used it since the last press of
    /// the mouse or a finger.
    bool IsFocusShown() const { return _shown; }
    void SetFocusShown(bool shown) { _shown = shown; }
    /// The pointer press of this frame comes from a key or a pad (it keeps the focus shown).
    void NoteDevicePress()
    {
        _keyPress = true;
        _shown = true;
    }

    void OnFrameStart(float deltaTime) override;
    /// After the pointer's routing, so a tap and a key in one frame act in that order.
    FrameStage Stage() const override { return FrameStage::UINavigation; }

private:
    std::vector<Selectable*> _candidates;
    Ref<Selectable> _focused;
    bool _shown = false;
    bool _keyPress = false;
};

}  // namespace engine
