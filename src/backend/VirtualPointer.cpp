/*
 * Reads steering speeds from JSON and turns held run controls, steering keys and stick travel into
 * pointer down, move and up events. The setters only record state. Advance compares that state
 * with whether the pointer is down and appends at most one event per call, so a press and its
 * first move come from separate calls.
 */
#include "backend/VirtualPointer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/LoadContext.h"

namespace throng::backend {

using engine::InputEvent;
using engine::InputEventType;

bool DeviceSteerSettings::Load(const std::string& assetPath, DeviceSteerSettings& out, std::string& error)
{
    engine::LoadContext ctx(assetPath);
    nlohmann::json j;
    // Starts from the caller's values, so a key absent from the file keeps the value it had.
    DeviceSteerSettings s = out;
    struct Field {
        const char* name;
        float* value;
        double max;
    };
    const Field fields[] = {
        {"keySteerSpeed", &s.keySteerSpeed, 10.0}, {"stickSteerSpeed", &s.stickSteerSpeed, 10.0},
        {"stickDeadZone", &s.stickDeadZone, 0.95}};
    if (engine::Assets::ReadJson(assetPath, j, ctx)) {
        if (!j.is_object()) ctx.Expected("an object of steering speeds", j);
        for (const Field& f : fields) {
            if (!j.is_object() || !j.contains(f.name)) continue;
            engine::LoadContext::Scope scope(ctx, f.name);
            const nlohmann::json& v = j[f.name];
            if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > f.max) {
                // The limit is cut to four characters for the message: 10.0 prints as "10.0" and
                // 0.95 as "0.95".
                ctx.Expected("a number 0.." + std::to_string(f.max).substr(0, 4), v);
                continue;
            }
            *f.value = v.get<float>();
        }
    }
    if (ctx.HasErrors()) {
        error = ctx.ErrorText();
        return false;
    }
    out = s;
    return true;
}

void VirtualPointer::SetRunHeld(Holder holder, bool held)
{
    if (held) {
        _holders |= holder;
    } else {
        // Clears one bit only, so a key let go does not end a press the pad still holds.
        _holders &= ~static_cast<unsigned>(holder);
    }
}

// NaN would pass through clamp and end up in the pointer's position, so a non-finite reading
// counts as a centred stick.
void VirtualPointer::SetStick(float x) { _stick = std::clamp(std::isfinite(x) ? x : 0.0f, -1.0f, 1.0f); }

void VirtualPointer::Clear(Holder holder)
{
    SetRunHeld(holder, false);
    if (holder == PAD) {
        _stick = 0.0f;
    } else {
        _keySteer = 0;
    }
}

float VirtualPointer::SteerRate() const
{
    if (_keySteer != 0) return static_cast<float>(_keySteer) * _settings.keySteerSpeed;
    // With a dead zone of 0.2 and a speed of 0.5, a stick at 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 of
    // full speed, or 0.25 widths per second.
    const float travel = std::abs(_stick);
    const float dead = _settings.stickDeadZone;
    if (travel <= dead) return 0.0f;
    // Proportional past the dead zone, full speed at the stop: no jump at the zone's edge.
    return std::copysign((travel - dead) / (1.0f - dead), _stick) * _settings.stickSteerSpeed;
}

void VirtualPointer::Advance(double time, int screenWidth, const engine::Vector2& pressPoint, bool free,
                             std::vector<InputEvent>& out)
{
    // The first call has no earlier time and counts as 0 s, as does a clock that runs backwards.
    // The 0.25 s cap keeps a long stall from turning into one huge sideways move.
    const double dt = _hasTime ? std::clamp(time - _lastTime, 0.0, 0.25) : 0.0;
    _lastTime = time;
    _hasTime = true;
    if (!_down) {
        // Only a new press needs free; once down, the drag goes on without it. A control held
        // while the pointer is taken presses on a later call, when free is set.
        if (!WantsPress() || !free) return;
        _down = true;
        _position = pressPoint;
        out.push_back({InputEventType::PointerDown, _position.x, _position.y, 0, engine::KeyCode::None});
        return;
    }
    if (!WantsPress()) {
        Release(out);
        return;
    }
    const float step = SteerRate() * static_cast<float>(screenWidth) * static_cast<float>(dt);
    if (step == 0.0f) return;
    // Not held to the screen: a pointer stopped at the edge would stop the steering too.
    _position.x += step;
    out.push_back({InputEventType::PointerMove, _position.x, _position.y, 0, engine::KeyCode::None});
}

void VirtualPointer::Release(std::vector<InputEvent>& out)
{
    if (!_down) return;
    _down = false;
    out.push_back({InputEventType::PointerUp, _position.x, _position.y, 0, engine::KeyCode::None});
}

}  // namespace throng::backend
