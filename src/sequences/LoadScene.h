#pragma once

#include <string>
#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Starts loading the named scene in the background, single mode, and waits one frame (not for the load).
class LoadScene final : public ISequence {
    THRONG_SEQUENCE(LoadScene)
public:
    void Init() override {}
    engine::Routine Do() override;

private:
    std::string _scene;
};
