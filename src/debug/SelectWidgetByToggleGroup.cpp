/*
 * Connects a set of toggles to the widget switches (IToggleWidget) that sit on the same objects.
 * Start first matches the toggles to the widgets already present, then subscribes; from there
 * OnToggleChanged passes each change on as Show or Hide. Empty toggle entries and toggles without
 * a switch are skipped.
 */
#include "debug/SelectWidgetByToggleGroup.h"

#include "debug/IPanelWidget.h"
#include "debug/IToggleWidget.h"
#include "engine/assets/FieldList.h"
#include "engine/core/World.h"

namespace DebugPanel {

void SelectWidgetByToggleGroup::Reflect(engine::FieldList<SelectWidgetByToggleGroup>& f)
{
    f.Field("_toggles", &SelectWidgetByToggleGroup::_toggles);
}

void SelectWidgetByToggleGroup::Start()
{
    // Mark the kinds already on screen before listening, so that this shows and hides nothing.
    for (IPanelWidget* widget : engine::FindObjectsOfType<IPanelWidget>()) {
        for (const auto& toggle : _toggles) {
            if (!toggle) continue;
            auto* target = toggle->GetComponent<IToggleWidget>();
            if (target != nullptr && target->GetWidgetType() == widget->GetWidgetType()) toggle->SetIsOn(true);
        }
    }
    for (const auto& toggle : _toggles) {
        if (!toggle) continue;
        engine::Toggle* t = toggle.Get();
        // The handler captures this and the raw toggle pointer, so the subscription must not
        // outlive the component; OnDestroy clears the list for that reason.
        _subscriptions.push_back(t->onValueChanged.Subscribe([this, t](bool isOn) { OnToggleChanged(t, isOn); }));
    }
}

void SelectWidgetByToggleGroup::OnDestroy()
{
    _subscriptions.clear();
}

void SelectWidgetByToggleGroup::OnToggleChanged(engine::Toggle* toggle, bool isOn)
{
    auto* target = toggle->GetComponent<IToggleWidget>();
    if (target == nullptr) return;
    if (isOn) target->Show();
    else target->Hide();
}

}  // namespace DebugPanel

THRONG_REGISTER_COMPONENT(DebugPanel::SelectWidgetByToggleGroup, "SelectWidgetByToggleGroup")
