#pragma once

#include "app/Options.h"

namespace throng {

/// True when this build has the SDL/OpenGL window front end.
bool HasWindowFrontEnd();

/// Runs the game in a window as the options say (size, scene, frames, screenshot, script,
/// trace, record, replay, until, seconds, the bot); returns the process exit code. Without
/// a display it says so in one line, pointing to --headless, and returns 1.
int RunWindow(const Options& options);

}  // namespace throng
