/*
 * Provides a stateless spacer step for lists that need a frame between steps.
 */
#pragma once


#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Waits one frame.
class WaitOneFrame final : public ISequence {
    THRONG_SEQUENCE(WaitOneFrame)
public:
    void Init() override {}
    engine::Routine Do() override;
};
