/*
 * Sets up the debug overlay as it wakes.
 */
#include "debug/DebugOverlay.h"

#include "debug/DebugTuningOptions.h"
#include "engine/app/Application.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/debugconsole/DebugConsole.h"

void DebugOverlay::Reflect(engine::FieldList<DebugOverlay>&) {}

void DebugOverlay::Awake()
{
    // Registered before the build check, so the options reach the console even where the overlay
    // is then hidden.
    DebugTuningOptions::Register(engine::DebugConsole::Instance().Options());
    if (!engine::Application::IsDevelopmentBuild()) GetGameObject()->SetActive(false);
}

THRONG_REGISTER_COMPONENT(DebugOverlay, "DebugOverlay")
