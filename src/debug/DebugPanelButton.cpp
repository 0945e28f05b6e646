/*
 * Hides the button object assigned to it when the component starts.
 */
#include "debug/DebugPanelButton.h"

#include "engine/assets/FieldList.h"
#include "ui/manager/ClickBinding.h"

namespace DebugPanel {

void DebugPanelButton::Reflect(engine::FieldList<DebugPanelButton>& f) { f.Field("_button", &DebugPanelButton::_button); }

void DebugPanelButton::Start()
{
    // The reference may be empty, and a button that is already inactive is left alone.
    if (engine::GameObject* button = _button.Get(); button != nullptr && button->ActiveSelf()) button->SetActive(false);
}

}  // namespace DebugPanel

THRONG_REGISTER_COMPONENT(DebugPanel::DebugPanelButton, "DebugPanelButton")
THRONG_REGISTER_CLICK(DebugPanel::DebugPanelButton, ShowDebugPanel, "DebugPanelButton.ShowDebugPanel")
