/*
 * Gives the sample panels ids 0 to 7 and supplies the text name of each one for reflected fields.
 */
#pragma once

#include <span>

#include "engine/assets/FieldCodec.h"

namespace UIExample {

/// Panel ids of the sample panels.
enum class EnumExample : int { A = 0, B = 1, C = 2, D = 3, E = 4, F = 5, G = 6, H = 7 };

}  // namespace UIExample

template <> struct engine::EnumTraits<UIExample::EnumExample> {
    static std::span<const engine::EnumName<UIExample::EnumExample>> Names()
    {
        using UIExample::EnumExample;
        // Static because the returned span only points at this array. A new id needs its own row
        // here.
        static const engine::EnumName<EnumExample> names[] = {
            {EnumExample::A, "A"}, {EnumExample::B, "B"}, {EnumExample::C, "C"}, {EnumExample::D, "D"},
            {EnumExample::E, "E"}, {EnumExample::F, "F"}, {EnumExample::G, "G"}, {EnumExample::H, "H"},
        };
        return names;
    }
};
