/*
 * Makes the discardable sample panel loadable and registers it as a panel kind; its id is stored
 * in the field inherited from PanelExample.
 */
#include "ui/examples/DestroyablePanelExample.h"

#include "engine/assets/FieldList.h"
#include "ui/manager/UI.h"

namespace UIExample {

void DestroyablePanelExample::Reflect(engine::FieldList<DestroyablePanelExample>& f)
{
    f.Field("_id", &DestroyablePanelExample::_id);
}

}  // namespace UIExample

THRONG_REGISTER_COMPONENT(UIExample::DestroyablePanelExample, "DestroyablePanelExample")
THRONG_REGISTER_PANEL(UIExample::DestroyablePanelExample)
