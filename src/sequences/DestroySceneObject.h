#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Destroys a scene object (at the end of the frame), then waits one frame.
class DestroySceneObject final : public ISequence {
    THRONG_SEQUENCE(DestroySceneObject)
public:
    void Init() override {}
    engine::Routine Do() override;

private:
    engine::Ref<engine::GameObject> _gameObject;
};
