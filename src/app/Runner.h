#pragma once

#include "app/Options.h"

namespace throng {

/// Runs the game as the options say; returns the process exit code.
int Run(const Options& options);

/// Runs without a window at a constant 1/60 s frame time.
int RunHeadless(const Options& options);

}  // namespace throng
