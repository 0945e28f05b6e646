#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Sets the active flag of each object, in order, then waits one frame.
class SetActiveObject final : public ISequence {
    THRONG_SEQUENCE(SetActiveObject)
public:
    void Init() override {}
    engine::Routine Do() override;

private:
    std::vector<engine::Ref<engine::GameObject>> _objects;
    bool _setActive = false;
};
