/*
 * Puts a fixed notice and its font size on a label at every enable, so a changed FontSize takes
 * effect the next time the object is enabled.
 */
#include "debug/PurchasesInfoController.h"

#include "engine/assets/FieldList.h"

namespace DebugPanel {

void PurchasesInfoController::Reflect(engine::FieldList<PurchasesInfoController>& f)
{
    f.Field("FontSize", &PurchasesInfoController::FontSize).Field("Text", &PurchasesInfoController::Text);
}

void PurchasesInfoController::OnEnable()
{
    engine::Text* label = Text.Get();
    if (label == nullptr) return;
    label->SetText(NOTICE);
    label->SetFontSize(static_cast<float>(FontSize));
}

}  // namespace DebugPanel

THRONG_REGISTER_COMPONENT(DebugPanel::PurchasesInfoController, "PurchasesInfoController")
