#pragma once

#include <string>

namespace test_support {

/// A script for a fresh game: with fresh saves the boot scene asks for consent first, so the
/// first tap lands on its "ACCEPT" button in the middle of the screen, the second on the start
/// screen; then the finger is held at the bottom of the screen.
inline std::string StartAndHold()
{
    return "{\"t\":1.0,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
           "{\"t\":1.05,\"pointer\":\"up\"}\n"
           "{\"t\":1.5,\"pointer\":\"down\",\"x\":540,\"y\":960}\n"
           "{\"t\":1.55,\"pointer\":\"up\"}\n"
           // On frame 121: a frame with a fixed step, which sees the press edge.
           "{\"t\":2.0166667,\"pointer\":\"down\",\"x\":540,\"y\":1500}\n";
}

}  // namespace test_support
