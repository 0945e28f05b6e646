#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

/// UI pointer event: the pointer moved during a drag; also makes this object the press's drag target,
/// chosen at the press as the nearest IDragHandler from the hit object upward.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

}  // namespace engine
