#pragma once


#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Waits _time whole seconds of scaled time.
class WaitForSecond final : public ISequence {
    THRONG_SEQUENCE(WaitForSecond)
public:
    void Init() override {}
    engine::Routine Do() override;

private:
    int _time = 0;
};
