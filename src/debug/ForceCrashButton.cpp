#include "debug/ForceCrashButton.h"

#include "engine/app/Application.h"
#include "engine/app/Diagnostics.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "ui/manager/ClickBinding.h"

namespace DebugPanel {

void ForceCrashButton::Reflect(engine::FieldList<ForceCrashButton>&) {}

void ForceCrashButton::Awake()
{
    if (!engine::Application::IsDevelopmentBuild()) GetGameObject()->SetActive(false);
}

void ForceCrashButton::OnClick()
{
    // A release build never crashes on purpose, even if the button was reached some other way.
    if (!engine::Application::IsDevelopmentBuild()) return;
    engine::Diagnostics::ForceCrash(REASON);
}

}  // namespace DebugPanel

THRONG_REGISTER_COMPONENT(DebugPanel::ForceCrashButton, "ForceCrashButton")
THRONG_REGISTER_CLICK(DebugPanel::ForceCrashButton, OnClick, "ForceCrashButton.OnClick")
