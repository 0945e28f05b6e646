/*
 * Lets a debug widget be dragged or tapped, and carries its position over through the preference
 * store. A gesture starts in OnPointerDown, which clears _isDrag; OnDrag sets it, OnEndDrag stores
 * the position, and OnPointerUp opens the console only if no drag came between. OnEnable restores
 * the stored position.
 */
#include "debug/PanelWidget.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Transform.h"
#include "engine/debugconsole/DebugConsole.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/RectTransform.h"

namespace DebugPanel {

void PanelWidget::Reflect(engine::FieldList<PanelWidget>& f)
{
    f.Field("_widgetType", &PanelWidget::_widgetType)
        .Field("_panel", &PanelWidget::_panel)
        .Field("_defaultPosition", &PanelWidget::_defaultPosition)
        .Field("_tab", &PanelWidget::_tab);
}

void PanelWidget::OnEnable()
{
    engine::RectTransform* panel = _panel.Get();
    if (panel == nullptr) return;
    // First among its siblings: the widget draws behind the rest of its canvas.
    panel->GetTransform()->SetAsFirstSibling();
    LoadPosition();
}

void PanelWidget::LoadPosition()
{
    engine::RectTransform* panel = _panel.Get();
    if (panel == nullptr) return;
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    // Only the X key is tested: OnEndDrag writes both keys together, so X stands for the pair.
    if (!store.HasKey(POSITION_X_KEY)) {
        ResetPosition();
        return;
    }
    panel->SetAnchoredPosition({store.GetFloat(POSITION_X_KEY), store.GetFloat(POSITION_Y_KEY)});
}

void PanelWidget::ResetPosition()
{
    if (engine::RectTransform* panel = _panel.Get()) panel->SetAnchoredPosition({_defaultPosition.x, _defaultPosition.y});
}

void PanelWidget::OnPointerDown(const engine::PointerEventData&) { _isDrag = false; }

void PanelWidget::OnDrag(const engine::PointerEventData& eventData)
{
    // Dragging works in screen coordinates, while the store holds the anchored position, which
    // OnEndDrag reads back from the panel.
    if (engine::RectTransform* panel = _panel.Get()) panel->SetPivotScreenPosition(eventData.position);
    _isDrag = true;
}

void PanelWidget::OnEndDrag(const engine::PointerEventData&)
{
    engine::RectTransform* panel = _panel.Get();
    if (panel == nullptr) return;
    // No Save() here: the position reaches disk with the store's next save, so a drag
    // costs no disk write.
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    const engine::Vector2 p = panel->GetAnchoredPosition();
    store.SetFloat(POSITION_X_KEY, p.x);
    store.SetFloat(POSITION_Y_KEY, p.y);
}

void PanelWidget::OnPointerUp(const engine::PointerEventData&)
{
    // _isDrag stays set until the next press, so this test holds whether OnEndDrag runs before or
    // after this call.
    if (_isDrag) return;
    // ShowPanel keeps the console's entry-code prompt in force.
    engine::DebugConsole::Instance().ShowPanel(static_cast<engine::DebugTab>(_tab));
}

}  // namespace DebugPanel

THRONG_REGISTER_COMPONENT(DebugPanel::PanelWidget, "PanelWidget")
