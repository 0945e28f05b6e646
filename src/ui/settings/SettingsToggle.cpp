/*
 * Ties one toggle to one stored setting. Enabling reads the setting into the toggle and the label;
 * a flip goes to GameSettings, which stores and applies it, and then the label is updated.
 */
#include "ui/settings/SettingsToggle.h"

#include "engine/assets/FieldList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/settings/GameSettings.h"

void SettingsToggle::Reflect(engine::FieldList<SettingsToggle>& f)
{
    f.Field("_setting", &SettingsToggle::_setting).Field("_toggle", &SettingsToggle::_toggle).Field("_state", &SettingsToggle::_state);
}

void SettingsToggle::OnEnable()
{
    const bool on = _setting == Setting::Sound ? GameSettings::SoundOn() : GameSettings::VibrationOn();
    if (_toggle) {
        // Set before subscribing, so that showing the stored value cannot come back through
        // OnToggled as a flip by the player.
        _toggle->SetIsOnWithoutNotify(on);
        _toggled = _toggle->onValueChanged.Subscribe(this, &SettingsToggle::OnToggled);
    }
    Show(on);
}

void SettingsToggle::OnDisable()
{
    _toggled.Reset();
}

void SettingsToggle::OnToggled(bool on)
{
    if (_setting == Setting::Sound) {
        GameSettings::SetSound(on);
    } else {
        GameSettings::SetVibration(on);
    }
    Show(on);
}

void SettingsToggle::Show(bool on)
{
    if (_state) _state->SetText(on ? "ON" : "OFF");
}

THRONG_REGISTER_COMPONENT(SettingsToggle, "SettingsToggle")
