/*
 * Shows and hides the sample panel through its object's active flag. Neither routine awaits
 * anything; co_return is what makes each a coroutine, as the IPanel interface requires.
 */
#include "ui/examples/PanelExample.h"

#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "ui/manager/UI.h"

namespace UIExample {

void PanelExample::Reflect(engine::FieldList<PanelExample>& f) { f.Field("_id", &PanelExample::_id); }

engine::Routine PanelExample::Show()
{
    GetGameObject()->SetActive(true);
    co_return;
}

engine::Routine PanelExample::Hide()
{
    GetGameObject()->SetActive(false);
    co_return;
}

}  // namespace UIExample

THRONG_REGISTER_COMPONENT(UIExample::PanelExample, "PanelExample")
THRONG_REGISTER_PANEL(UIExample::PanelExample)
