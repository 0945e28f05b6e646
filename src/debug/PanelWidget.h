#pragma once

#include "debug/IPanelWidget.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {
class RectTransform;
}

namespace DebugPanel {

/// The floating debug widget: dragged anywhere on the screen, it keeps its place in the
/// preference store (shared by every widget kind); a tap opens the debug console.
class PanelWidget : public engine::Component,
                    public IPanelWidget,
                    public engine::IPointerDownHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler,
                    public engine::IPointerUpHandler {
    THRONG_COMPONENT(PanelWidget)
public:
    static constexpr const char* POSITION_X_KEY = "DebugWidgetPositionX";
    static constexpr const char* POSITION_Y_KEY = "DebugWidgetPositionY";

    WidgetType GetWidgetType() const override { return _widgetType; }

    /// Places the widget at the stored position, or at the default one when none is stored.
    void LoadPosition();
    /// Places the widget at its default anchored position.
    void ResetPosition();

    engine::RectTransform* Panel() const { return _panel.Get(); }
    bool IsDrag() const { return _isDrag; }

    void OnEnable() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnEndDrag(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

private:
    WidgetType _widgetType = WidgetType::Base;
    engine::Ref<engine::RectTransform> _panel;
    engine::Vector3 _defaultPosition{0.0f};
    /// Debug console tab opened on a tap (engine::DebugTab; 7 is the game-events tab).
    int _tab = 7;
    bool _isDrag = false;
};

}  // namespace DebugPanel
