#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace engine {

class Camera;
class VirtualCamera;

/// Sits on the main camera: every frame, after the animators, it places its object where
/// the live virtual camera says (transform plus noise) and copies the lens (field of view,
/// clip planes) into the Camera on the same object.
class CameraBrain : public Component {
    THRONG_COMPONENT(CameraBrain)

public:
    /// The live virtual camera this brain copies, or nullptr.
    VirtualCamera* ActiveVirtualCamera() const;
    /// The Camera on this object, or nullptr.
    Camera* OutputCamera() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class VirtualCameraSystem;
    void Place(const VirtualCamera& live);
    int _slot = -1;
};

}  // namespace engine
