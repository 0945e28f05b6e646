#pragma once

#include "engine/core/WorldSystem.h"
#include "engine/render/LiveList.h"

namespace engine {

class CameraBrain;
class VirtualCamera;

/// Updates the live virtual camera and lets every CameraBrain copy it, once per frame after
/// the animators (Order 200) and before particles, trails and drawing.
class VirtualCameraSystem final : public WorldSystem {
public:

    /// The current World's system, created on first use; nullptr without a World.
    static VirtualCameraSystem* Current();
    static VirtualCameraSystem* Find();

    FrameStage Stage() const override { return FrameStage::Camera; }
    void OnLateFrame(float deltaTime) override;

    /// Highest priority among the enabled virtual cameras; ties go to the one enabled last.
    VirtualCamera* LiveCamera() const;

    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);
    void Add(CameraBrain* brain);
    void Remove(CameraBrain* brain);

private:
    LiveList<VirtualCamera> _cameras{true};
    LiveList<CameraBrain> _brains{true};
};

}  // namespace engine
