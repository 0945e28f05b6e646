#pragma once

#include <memory>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "sequences/SequenceRegistry.h"

/// Plays its steps one after the other each time it is enabled, on itself, so that every
/// step stops with it. An empty list ends in the frame it starts.
class BaseSequence final : public engine::Component {
    THRONG_COMPONENT(BaseSequence)
public:
    void OnEnable() override;

    /// The steps in playing order.
    const std::vector<std::unique_ptr<ISequence>>& Steps() const { return _sequences; }
    /// True while a run is under way.
    bool IsPlaying() const { return !_run.IsDone(); }

private:
    engine::Routine PlaySequence();
    std::vector<std::unique_ptr<ISequence>> _sequences;
    engine::Coroutine _run;
};
