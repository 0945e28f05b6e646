#pragma once

namespace engine {

class InputSystem;

/// Where a frame's input comes from: a device backend, a script, a replay.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Called at the start of every frame with the frame's unscaled time in seconds; pushes
    /// the events that are due into input (InputSystem::Push...), which applies them at once.
    virtual void Poll(double time, InputSystem& input) = 0;
};

}  // namespace engine
