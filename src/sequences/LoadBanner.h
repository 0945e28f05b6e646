#pragma once


#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Stands in for a banner load: no ad network is wired in, so it only waits one frame.
class LoadBanner final : public ISequence {
    THRONG_SEQUENCE(LoadBanner)
public:
    void Init() override {}
    engine::Routine Do() override;
};
