#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

/// UI pointer event: a drag ended (the pointer went up); sent before OnPointerUp.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine
