/*
 * Opens the panel with the authored id when a ClickBinding calls its registered method. The call
 * has no effect while no panel manager is available.
 */
#include "ui/examples/OpenPanelButton.h"

#include "engine/assets/FieldList.h"
#include "ui/manager/ClickBinding.h"
#include "ui/manager/UI.h"

namespace UIExample {

void OpenPanelButton::Reflect(engine::FieldList<OpenPanelButton>& f) { f.Field("_id", &OpenPanelButton::_id); }

void OpenPanelButton::OpenPanel()
{
    if (Modules::UI::UI* ui = Modules::UI::UI::Instance()) ui->Open(static_cast<int>(_id), nullptr);
}

}  // namespace UIExample

THRONG_REGISTER_COMPONENT(UIExample::OpenPanelButton, "OpenPanelButton")
THRONG_REGISTER_CLICK(UIExample::OpenPanelButton, OpenPanel, "OpenPanelButton.OpenPanel")
