#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

/// UI pointer event: the pointer moved past the drag threshold during a press that this object's drag
/// handler takes; sent once, just before the first OnDrag.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine
