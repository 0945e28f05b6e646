/*
 * Asks the UI manager to open the panel whose id is set in the button's fields; without a UI
 * instance a click does nothing.
 */
#include "ui/shop/OpenScreenButton.h"

#include "engine/assets/FieldList.h"
#include "ui/manager/UI.h"

void OpenScreenButton::Reflect(engine::FieldList<OpenScreenButton>& f)
{
    f.Field("_button", &OpenScreenButton::_button).Field("_id", &OpenScreenButton::_id);
}

void OpenScreenButton::ClickHandler()
{
    if (Modules::UI::UI* ui = Modules::UI::UI::Instance()) ui->Open(static_cast<int>(_id), nullptr);
}

THRONG_REGISTER_COMPONENT(OpenScreenButton, "OpenScreenButton")
