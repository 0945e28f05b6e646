/*
 * Opens the pause panel on a click or when the application reports a lost focus; both paths go
 * through the same guarded call.
 */
#include "ui/settings/PauseButton.h"

#include "engine/app/Application.h"
#include "engine/assets/FieldList.h"
#include "ui/manager/PanelId.h"
#include "ui/manager/UI.h"
#include "ui/settings/PauseGame.h"

void PauseButton::Reflect(engine::FieldList<PauseButton>& f) { f.Field("_button", &PauseButton::_button); }

void PauseButton::Pause()
{
    // Losing the focus while a pause is already held must not ask the UI to open the panel again.
    if (PauseGame::IsPaused()) return;
    if (auto* ui = Modules::UI::UI::Instance()) ui->Open(static_cast<int>(Modules::UI::PanelId::PausePanel), nullptr);
}

void PauseButton::OnEnable() { _focus = engine::Application::FocusChanged().Subscribe(this, &PauseButton::OnFocus); }

void PauseButton::OnDisable() { _focus.Reset(); }

void PauseButton::OnFocus(bool focused)
{
    if (!focused) Pause();
}

THRONG_REGISTER_COMPONENT(PauseButton, "PauseButton")
