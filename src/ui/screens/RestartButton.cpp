/*
 * Opens the play panel on the click that ButtonClickHandler subscribes to in Awake; without a
 * registered manager the click does nothing.
 */
#include "ui/screens/RestartButton.h"

#include "engine/assets/FieldList.h"
#include "ui/manager/PanelId.h"
#include "ui/manager/UI.h"

void RestartButton::Reflect(engine::FieldList<RestartButton>& f) { f.Field("_button", &RestartButton::_button); }

void RestartButton::ClickHandler()
{
    if (Modules::UI::UI* ui = Modules::UI::UI::Instance()) {
        ui->Open(static_cast<int>(Modules::UI::PanelId::GamePlayPanel), nullptr);
    }
}

THRONG_REGISTER_COMPONENT(RestartButton, "RestartButton")
