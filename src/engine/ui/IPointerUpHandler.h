#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

/// UI pointer event: the press that this object took ended, wherever the pointer is now.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

}  // namespace engine
