/*
 * Moves between the start and settings panels by asking the UI manager, if there is one, to open
 * the panel with the given id.
 */
#include "ui/settings/SettingsScreen.h"

#include "engine/assets/FieldList.h"
#include "ui/manager/ClickBinding.h"
#include "ui/manager/PanelId.h"
#include "ui/manager/UI.h"

namespace {
void Open(Modules::UI::PanelId id)
{
    if (auto* ui = Modules::UI::UI::Instance()) ui->Open(static_cast<int>(id), nullptr);
}
}  // namespace

void SettingsScreen::Reflect(engine::FieldList<SettingsScreen>&) {}

void SettingsScreen::OnOpenSettings() { Open(Modules::UI::PanelId::SettingsPanel); }

// Closing means opening the start panel; no record is kept of the panel shown before.
void SettingsScreen::OnCloseSettings() { Open(Modules::UI::PanelId::StartPanel); }

THRONG_REGISTER_COMPONENT(SettingsScreen, "SettingsScreen")
THRONG_REGISTER_CLICK(SettingsScreen, OnOpenSettings, "SettingsScreen.OnOpenSettings")
THRONG_REGISTER_CLICK(SettingsScreen, OnCloseSettings, "SettingsScreen.OnCloseSettings")
