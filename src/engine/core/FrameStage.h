#pragma once

namespace engine {

/// Where a WorldSystem runs among the others. In every hook of the frame (frame start, fixed
/// steps, late frame, render, end of frame) the World calls its systems stage by stage, in
/// the order below; systems of one stage run in the order they were added.
enum class FrameStage {
    /// Pointer events reach the canvases before anything else sees the frame.
    UIEvents,
    /// Keyboard and pad navigation between the UI's controls, after the pointer's events.
    UINavigation,
    /// Physics, sound and every other service without a place of its own.
    Simulation,
    /// Animators pose the rigs after LateUpdate.
    Animation,
    /// The camera brain follows the posed targets.
    Camera,
    /// The render scene gathers what is drawn, from the final poses and camera.
    RenderScene,
    /// The front end draws the frame.
    Draw,
    /// The run's trace, after the UI's and the game's systems, so a step sees the frame's changes.
    Trace,
    /// Scene loads switch in after the frame's destroys.
    SceneSwitch,
};

}  // namespace engine
