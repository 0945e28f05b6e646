#pragma once

#include <span>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

/// One switch of the settings panel: shows the stored value on its toggle when the panel
/// opens, and stores every flip at once.
class SettingsToggle : public engine::Component {
    THRONG_COMPONENT(SettingsToggle)
public:
    enum class Setting { Sound = 0, Vibration = 1 };

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnToggled(bool on);
    void Show(bool on);

    Setting _setting = Setting::Sound;
    engine::Ref<engine::Toggle> _toggle;
    /// Reads "ON" or "OFF"; optional.
    engine::Ref<engine::Text> _state;
    engine::Subscription _toggled;  // to _toggle while enabled
};

template <> struct engine::EnumTraits<SettingsToggle::Setting> {
    static std::span<const engine::EnumName<SettingsToggle::Setting>> Names()
    {
        static const engine::EnumName<SettingsToggle::Setting> names[] = {{SettingsToggle::Setting::Sound, "Sound"},
                                                                           {SettingsToggle::Setting::Vibration, "Vibration"}};
        return names;
    }
};
