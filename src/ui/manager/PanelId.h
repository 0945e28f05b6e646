#pragma once

#include <span>

#include "engine/assets/FieldCodec.h"

namespace Modules::UI {

/// Ids of the game's screens. The manager works with plain ints: these pass as their
/// values, and any other int is a valid id for panels of other kinds.
enum class PanelId : int {
    StartPanel = 0,
    GamePlayPanel = 1,
    WinPanel = 2,
    LosePanel = 3,
    ShopPanel = 4,
    SettingsPanel = 5,
    PausePanel = 6,
};

}  // namespace Modules::UI

template <> struct engine::EnumTraits<Modules::UI::PanelId> {
    static std::span<const engine::EnumName<Modules::UI::PanelId>> Names()
    {
        using Modules::UI::PanelId;
        static const engine::EnumName<PanelId> names[] = {
            {PanelId::StartPanel, "StartPanel"},
            {PanelId::GamePlayPanel, "GamePlayPanel"},
            {PanelId::WinPanel, "WinPanel"},
            {PanelId::LosePanel, "LosePanel"},
            {PanelId::ShopPanel, "ShopPanel"},
            {PanelId::SettingsPanel, "SettingsPanel"},
            {PanelId::PausePanel, "PausePanel"},
        };
        return names;
    }
};
