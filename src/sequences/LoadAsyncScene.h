#pragma once

#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Component.h"

namespace MyUtilites {

/// On its first frame loads the scene with build index _scene in the background, single mode.
class LoadAsyncScene : public engine::Component {
    THRONG_COMPONENT(LoadAsyncScene)
public:
    void Start() override { StartCoroutine(Load()); }
    /// The running load; nullptr before the first frame.
    const std::shared_ptr<engine::AsyncOperation>& Operation() const { return _asyncOperation; }

private:
    engine::Routine Load();
    int _scene = 0;
    std::shared_ptr<engine::AsyncOperation> _asyncOperation;
};

}  // namespace MyUtilites
