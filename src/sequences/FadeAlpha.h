#pragma once

#include <functional>

#include "engine/core/Routine.h"

/// The fade the three fade steps share: while the elapsed time (before this pass) is at most
/// time seconds, add the frame time, write start + (end - start) * clamp(elapsed / time, 0, 1)
/// and wait for the end of the frame; then, when writeEndAfter, write end once more; then
/// wait one frame. A negative time runs no pass. Start it on the runner (the step's Do()).
engine::Routine FadeAlpha(float start, float end, float time, std::function<void(float)> write, bool writeEndAfter);
