/*
 * All calls work on one process-wide state holding the devices, the switch and the pulse count.
 */
#include "engine/audio/Vibration.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

struct VibrationState {
    std::vector<IVibrationDevice*> devices;
    bool enabled = true;
    long long pulses = 0;
};

VibrationState& State()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static VibrationState state;
    return state;
}

}  // namespace

void Vibration::AddDevice(IVibrationDevice* device)
{
    auto& d = State().devices;
    if (device != nullptr && std::find(d.begin(), d.end(), device) == d.end()) d.push_back(device);
}

void Vibration::RemoveDevice(IVibrationDevice* device) { std::erase(State().devices, device); }

void Vibration::Pulse(float strength, float seconds)
{
    VibrationState& s = State();
    // Written as negations so that NaN is dropped too.
    if (!s.enabled || !(seconds > 0.0f) || !(strength > 0.0f)) return;
    // Counted before the devices are visited, so a pulse counts even with none added.
    ++s.pulses;
    const float clamped = std::min(strength, 1.0f);
    for (IVibrationDevice* device : s.devices) device->Vibrate(clamped, seconds);
}

void Vibration::SetEnabled(bool enabled) { State().enabled = enabled; }

bool Vibration::IsEnabled() { return State().enabled; }

long long Vibration::PulseCount() { return State().pulses; }

}  // namespace engine
