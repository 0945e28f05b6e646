/*
 * Defines the states and pairs each with its name through EnumTraits, so that code working with
 * names can look them up. A new state needs an entry in Names() as well.
 */
#pragma once

#include <cstdint>
#include <span>

#include "engine/assets/FieldCodec.h"

/// The crowd's state, shared by the leader, the crowd members and the camera.
enum class State : std::int32_t {
    Normal = 0,
    Move = 1,
    Fall = 2,
    Dead = 3,
    Jump = 4,
    Win = 5,
    Sleep = 6,
    Bezier = 7,
    Spawn = 8,
    Fight = 9,
};

template <> struct engine::EnumTraits<State> {
    static std::span<const engine::EnumName<State>> Names()
    {
        // Static, because the returned span only points at the array and must stay valid after the
        // call.
        static const engine::EnumName<State> names[] = {
            {State::Normal, "Normal"}, {State::Move, "Move"},     {State::Fall, "Fall"},   {State::Dead, "Dead"},
            {State::Jump, "Jump"},     {State::Win, "Win"},       {State::Sleep, "Sleep"}, {State::Bezier, "Bezier"},
            {State::Spawn, "Spawn"},   {State::Fight, "Fight"},
        };
        return names;
    }
};
