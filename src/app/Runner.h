#pragma once

#include "app/Options.h"

namespace throng {

/// Runs the game as the options say; returns the process exit code.
int Run(const Options& options);

/// Runs without a window at a constant 1/60 s frame time.
int RunHeadless(const Options& options);

/// Loads the scene the options name (a build-list name, or a scene file ending in .json)
/// or build index 0, into the current World. False with a message on stderr when refused.
bool StartFirstScene(const Options& options);

}  // namespace throng
