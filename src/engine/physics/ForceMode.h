#pragma once

namespace engine {

/// How Rigidbody::AddForce / AddTorque interpret their vector.
enum class ForceMode {
    Force,           ///< newtons, applied over the next physics step (scaled by step time, divided by mass)
    Acceleration,    ///< units/s², applied over the next step, mass ignored
    Impulse,         ///< newton-seconds, applied at once (divided by mass)
    VelocityChange,  ///< units/s, added to the velocity at once, mass ignored
};

}  // namespace engine
