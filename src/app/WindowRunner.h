#pragma once

#include "app/Options.h"

namespace throng {

/// True when this build has the SDL/OpenGL window front end.
bool HasWindowFrontEnd();

/// True when the window can do what the options ask: of the headless-only options it takes
/// --script (so a screenshot can follow scripted input), not the traces and recordings.
bool WindowCanRun(const Options& options);

/// Runs the game in a window as the options say (size, scene, frames, screenshot, script); returns
/// the process exit code. Without a display it says so in one line, pointing to --headless,
/// and returns 1.
int RunWindow(const Options& options);

}  // namespace throng
