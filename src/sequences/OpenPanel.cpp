/*
 * Asks the current panel manager to open the authored panel without data; with no manager present
 * the step still takes its one frame.
 */
#include "sequences/OpenPanel.h"

#include "engine/assets/FieldList.h"
#include "sequences/SequenceRegistry.h"
#include "ui/manager/UI.h"

void OpenPanel::Reflect(engine::FieldList<OpenPanel>& f) { f.Field("_panelId", &OpenPanel::_panelId); }

engine::Routine OpenPanel::Do()
{
    if (Modules::UI::UI* ui = Modules::UI::UI::Instance()) ui->Open(static_cast<int>(_panelId), nullptr);
    co_await engine::NextFrame{};
}

THRONG_REGISTER_SEQUENCE(OpenPanel)
