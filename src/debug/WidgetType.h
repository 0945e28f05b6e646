/*
 * Defines the kinds of debug widget and the table that pairs each with its text name. A new kind
 * needs a row in the table too.
 */
#pragma once

#include <span>

#include "engine/assets/FieldCodec.h"

namespace DebugPanel {

/// The two kinds of floating debug widget.
enum class WidgetType : int { Base = 0, FpsOnly = 1 };

}  // namespace DebugPanel

template <> struct engine::EnumTraits<DebugPanel::WidgetType> {
    static std::span<const engine::EnumName<DebugPanel::WidgetType>> Names()
    {
        // Static, because the returned span only points at the array and must stay valid after the
        // return.
        static constexpr engine::EnumName<DebugPanel::WidgetType> NAMES[] = {
            {DebugPanel::WidgetType::Base, "Base"},
            {DebugPanel::WidgetType::FpsOnly, "FpsOnly"},
        };
        return NAMES;
    }
};
