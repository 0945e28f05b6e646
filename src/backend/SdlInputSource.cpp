/*
 * Delivers the input queued since the last Poll to the engine, followed by the pointer events that
 * keys and a pad produce for this frame.
 */
#include "backend/SdlInputSource.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UINavigation.h"

namespace throng::backend {

SdlInputSource::SdlInputSource()
{
    _queued.reserve(64);
    DeviceSteerSettings settings;
    std::string error;
    if (!DeviceSteerSettings::Load(DeviceSteerSettings::ASSET, settings, error)) {
        engine::Log::Error(error + " (keys and pad steer at the default speeds)");
    }
    _translator.Device().SetSettings(settings);
}

void SdlInputSource::Poll(double time, engine::InputSystem& input)
{
    const int width = input.ScreenWidth();
    const int height = input.ScreenHeight();
    engine::UINavigation* nav = engine::UINavigation::Current();
    // UINavigation is asked for a place only when a press may start now; otherwise the neutral
    // point is passed.
    const bool pressing = !_translator.Device().IsDown() && _translator.Device().WantsPress();
    const engine::Vector2 point =
        nav != nullptr && pressing
            ? nav->PressPoint(width, height)
            : engine::Vector2(engine::UINavigation::NEUTRAL_X * static_cast<float>(width),
                              engine::UINavigation::NEUTRAL_Y * static_cast<float>(height));
    const bool wasDown = _translator.Device().IsDown();
    _translator.Advance(time, width, point, _queued);
    // Reported only if Advance really began a press, as wanting one is not enough while a mouse or
    // finger holds the pointer.
    if (nav != nullptr && !wasDown && _translator.Device().IsDown()) nav->NoteDevicePress();
    for (const engine::InputEvent& e : _queued) input.Push(e);
    _queued.clear();
}

}  // namespace throng::backend
