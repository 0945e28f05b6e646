/*
 * Reads the allocated memory on every Update and shows it on a label. Update narrows the unsigned
 * byte count to a signed one, and ShowBytes turns that into text.
 */
#include "debug/UsedMemory.h"

#include <cstdio>
#include <limits>

#include "engine/app/Diagnostics.h"
#include "engine/assets/FieldList.h"

namespace DebugPanel {

void UsedMemory::Reflect(engine::FieldList<UsedMemory>& f) { f.Field("_currentUsedMemory", &UsedMemory::_currentUsedMemory); }

void UsedMemory::ShowBytes(long long bytes)
{
    engine::Text* label = _currentUsedMemory.Get();
    if (label == nullptr || bytes < MIB) return;
    char text[64];
    // The shift divides by 1048576 and drops the fraction: 5767168 bytes (5.5 MiB) show as 5.
    const int n = std::snprintf(text, sizeof text, "<color=#FFFFFF>%lld</color>MB", bytes >> 20);
    if (n > 0) label->SetText(std::string_view(text, static_cast<std::size_t>(n)));
}

void UsedMemory::Update()
{
    const std::size_t bytes = engine::Diagnostics::TotalAllocatedMemory();
    // Clamping before the cast keeps a huge count from turning negative.
    const auto limit = static_cast<std::size_t>(std::numeric_limits<long long>::max());
    ShowBytes(static_cast<long long>(bytes > limit ? limit : bytes));
}

}  // namespace DebugPanel

THRONG_REGISTER_COMPONENT(DebugPanel::UsedMemory, "UsedMemory")
