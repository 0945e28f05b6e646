#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

/// UI pointer event: the pointer went down over this object (or a child without its own handler).
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

}  // namespace engine
