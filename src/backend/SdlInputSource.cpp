#include "backend/SdlInputSource.h"

#include "engine/input/InputSystem.h"

namespace throng::backend {

void SdlInputSource::Poll(double /*time*/, engine::InputSystem& input)
{
    for (const engine::InputEvent& e : _queued) input.Push(e);
    _queued.clear();
}

}  // namespace throng::backend
