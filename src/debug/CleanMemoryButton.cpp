#include "debug/CleanMemoryButton.h"

#include "engine/app/Diagnostics.h"
#include "engine/assets/FieldList.h"
#include "ui/manager/ClickBinding.h"

namespace DebugPanel {

void CleanMemoryButton::Reflect(engine::FieldList<CleanMemoryButton>&) {}

void CleanMemoryButton::CleanMemory() { StartCoroutine(Clean()); }

engine::Routine CleanMemoryButton::Clean()
{
    engine::Diagnostics::UnloadUnusedAssets();
    // Objects the releasers destroyed go at the end of this frame; trimming the heap after
    // that hands their memory back too.
    co_await engine::NextFrame{};
    engine::Diagnostics::Collect();
}

}  // namespace DebugPanel

THRONG_REGISTER_COMPONENT(DebugPanel::CleanMemoryButton, "CleanMemoryButton")
THRONG_REGISTER_CLICK(DebugPanel::CleanMemoryButton, CleanMemory, "CleanMemoryButton.CleanMemory")
