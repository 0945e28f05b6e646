#pragma once

#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/math/MathTypes.h"

namespace throng::backend {

/// How keys and a pad steer, from assets/settings/input_settings.json. Speeds are in screen
/// widths per second of the pointer they move, so the crowd answers a key as it answers a
/// steady drag of that speed on any screen.
struct DeviceSteerSettings {
    static constexpr const char* ASSET = "settings/input_settings.json";

    /// While Left or Right is held.
    float keySteerSpeed = 0.35f;
    /// With the stick all the way over; less in proportion to the travel past the dead zone.
    float stickSteerSpeed = 0.5f;
    /// Stick travel (0..1) that does nothing, so a worn stick does not drift the crowd.
    float stickDeadZone = 0.2f;

    /// Reads the asset; on a broken file returns false with the file and the field in error
    /// and leaves out as it was.
    static bool Load(const std::string& assetPath, DeviceSteerSettings& out, std::string& error);
};

/// The pointer that keys and a pad drive: holding a run control presses it, the steering
/// controls move it sideways at a steady speed, letting go releases it. The game sees an
/// ordinary drag, so the crowd's steering has one law for mouse, finger, keys and stick.
/// SDL-free: the event translator feeds it, tests drive it directly.
class VirtualPointer {
public:
    /// Who holds the run control (bits, so a key and the pad can both hold it).
    enum Holder : unsigned { KEYS = 1, PAD = 2 };

    void SetSettings(const DeviceSteerSettings& settings) { _settings = settings; }
    const DeviceSteerSettings& Settings() const { return _settings; }

    void SetRunHeld(Holder holder, bool held);
    /// Held steering keys: -1 left, +1 right, 0 none or both.
    void SetKeySteer(int direction) { _keySteer = direction < 0 ? -1 : direction > 0 ? 1 : 0; }
    /// The pad's stick, -1 (left) .. 1 (right).
    void SetStick(float x);
    /// Drops every holder and the steering (focus lost, pad unplugged when holder is PAD).
    void Clear(Holder holder);

    /// A run control is held.
    bool WantsPress() const { return _holders != 0; }
    /// The pointer's sideways speed now, screen widths per second (keys win over the stick).
    float SteerRate() const;

    /// Moves the pointer on by the time since the last call and appends its events: a down
    /// at pressPoint when a run control went down and free is set (the mouse or a finger
    /// does not hold the pointer), moves while held, an up when let go. time is in seconds.
    void Advance(double time, int screenWidth, const engine::Vector2& pressPoint, bool free,
                 std::vector<engine::InputEvent>& out);
    /// The pointer is down by this source.
    bool IsDown() const { return _down; }
    /// Releases the pointer if it is down (appends the up).
    void Release(std::vector<engine::InputEvent>& out);

private:
    DeviceSteerSettings _settings;
    unsigned _holders = 0;
    int _keySteer = 0;
    float _stick = 0.0f;
    bool _down = false;
    engine::Vector2 _position{0.0f, 0.0f};
    double _lastTime = 0.0;
    bool _hasTime = false;
};

}  // namespace throng::backend
