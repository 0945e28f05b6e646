#pragma once

#include <string>
#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Starts unloading the named scene with its objects and waits one frame (not for the unload).
class UnLoadSceneAsync final : public ISequence {
    THRONG_SEQUENCE(UnLoadSceneAsync)
public:
    void Init() override {}
    engine::Routine Do() override;

private:
    std::string _scene;
};
