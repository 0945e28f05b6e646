#pragma once

namespace engine {

/// Something that can buzz: a phone's motor, a gamepad's rumble, a haptic device.
class IVibrationDevice {
public:
    virtual ~IVibrationDevice() = default;
    /// strength 0..1, seconds > 0. A device that cannot buzz does nothing.
    virtual void Vibrate(float strength, float seconds) = 0;
};

/// What game code calls to buzz the player's hand, with a master switch. Pulses go to
/// every added device; with none (headless, a desktop without rumble) nothing happens.
/// Main thread only.
class Vibration {
public:
    Vibration() = delete;

    /// Adds a device (not owned; it must stay alive until removed). Adding twice is once.
    static void AddDevice(IVibrationDevice* device);
    static void RemoveDevice(IVibrationDevice* device);

    /// One pulse on every device, strength clamped to 0..1; nothing while switched off.
    static void Pulse(float strength, float seconds);

    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    /// Pulses sent since the start of the process (switched-off ones not counted).
    static long long PulseCount();
};

}  // namespace engine
