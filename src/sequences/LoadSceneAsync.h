#pragma once

#include <memory>
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "sequences/ISequence.h"

/// Loads the named scene additively in the background and waits until the load is done.
class LoadSceneAsync final : public ISequence {
    THRONG_SEQUENCE(LoadSceneAsync)
public:
    void Init() override {}
    engine::Routine Do() override;

    /// The running load; valid from the first Do().
    const std::shared_ptr<engine::AsyncOperation>& Operation() const { return _asyncOperation; }

private:
    std::string _scene;
    std::shared_ptr<engine::AsyncOperation> _asyncOperation;
};
