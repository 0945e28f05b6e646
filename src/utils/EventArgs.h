#pragma once

#include "engine/core/Event.h"

/// The empty argument of the game's sender events.
struct EventArgs {
    static const EventArgs Empty;
};
inline const EventArgs EventArgs::Empty{};

/// An event raised with its sender and an empty argument.
using EventHandler = engine::Event<void*, const EventArgs&>;
