#include "debug/EnableDebugPanelWidget.h"

#include "debug/PanelWidget.h"
#include "engine/assets/FieldList.h"
#include "engine/core/World.h"

namespace DebugPanel {

void EnableDebugPanelWidget::Reflect(engine::FieldList<EnableDebugPanelWidget>& f)
{
    f.Field("_widgetType", &EnableDebugPanelWidget::_widgetType).Field("_panel", &EnableDebugPanelWidget::_panel);
}

void EnableDebugPanelWidget::OnEnable()
{
    // Adopt a widget the scene was saved with, so that hiding it works without a Show first.
    PanelWidget* existing = engine::FindObjectOfType<PanelWidget>();
    if (existing != nullptr && existing->GetWidgetType() == _widgetType) _widget = existing->GetGameObject();
}

void EnableDebugPanelWidget::Show()
{
    if (!_panel || _widget) return;
    _widget = engine::Instantiate(*_panel);
}

void EnableDebugPanelWidget::Hide()
{
    if (engine::GameObject* widget = _widget.Get()) engine::Object::Destroy(widget);
    // Destroy is deferred; forget the widget now so that a Show in the same frame makes a new one.
    _widget = nullptr;
}

}  // namespace DebugPanel

THRONG_REGISTER_COMPONENT(DebugPanel::EnableDebugPanelWidget, "EnableDebugPanelWidget")
