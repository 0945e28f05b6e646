#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

/// UI pointer event: the press that this object took ended over it (or a child without its own click
/// handler) without a drag taking the press away.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace engine
