/*
 * Implements the standard panel by switching its object on and off. The routines hold no await, so
 * a manager waiting for Hide() has no animation to sit through.
 */
#include "ui/manager/Panel.h"

#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "ui/manager/UI.h"

namespace Modules::UI {

void Panel::Reflect(engine::FieldList<Panel>& f) { f.Field("_id", &Panel::_id); }

engine::Routine Panel::Show()
{
    GetGameObject()->SetActive(true);
    co_return;
}

engine::Routine Panel::Hide()
{
    GetGameObject()->SetActive(false);
    co_return;
}

}  // namespace Modules::UI

THRONG_REGISTER_COMPONENT(Modules::UI::Panel, "Panel")
THRONG_REGISTER_PANEL(Modules::UI::Panel)
