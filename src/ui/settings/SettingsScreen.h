#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

/// The way into the settings panel and back out: the start screen's gear button and the
/// panel's close button call these.
class SettingsScreen : public engine::Component {
    THRONG_COMPONENT(SettingsScreen)
public:
    void OnOpenSettings();
    void OnCloseSettings();
};
