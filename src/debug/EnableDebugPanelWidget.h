#pragma once

#include <memory>

#include "debug/IToggleWidget.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace DebugPanel {

/// Makes and destroys the floating widget of one kind; sits beside that kind's toggle.
class EnableDebugPanelWidget : public engine::Component, public IToggleWidget {
    THRONG_COMPONENT(EnableDebugPanelWidget)
public:
    WidgetType GetWidgetType() const override { return _widgetType; }
    /// Instantiates the widget template (no parent) unless a live widget is shown already.
    void Show() override;
    /// Destroys the shown widget, if any.
    void Hide() override;

    /// The widget shown, or nullptr.
    engine::GameObject* Widget() const { return _widget.Get(); }

    void OnEnable() override;

private:
    WidgetType _widgetType = WidgetType::Base;
    std::shared_ptr<engine::Prefab> _panel;
    engine::Ref<engine::GameObject> _widget;
};

}  // namespace DebugPanel
