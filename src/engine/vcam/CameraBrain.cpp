/*
 * Copies the live virtual camera onto the object that carries the real Camera. Enabling registers
 * the brain with the camera system, which calls Place in its late frame once the live camera has
 * been updated; disabling takes the brain out again.
 */
#include "engine/vcam/CameraBrain.h"

#include "engine/assets/FieldList.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/vcam/VirtualCamera.h"
#include "engine/vcam/VirtualCameraSystem.h"

THRONG_REGISTER_COMPONENT(engine::CameraBrain, "CameraBrain")

namespace engine {

void CameraBrain::Reflect(FieldList<CameraBrain>&) {}

VirtualCamera* CameraBrain::ActiveVirtualCamera() const
{
    const VirtualCameraSystem* system = VirtualCameraSystem::Find();
    return system ? system->LiveCamera() : nullptr;
}

Camera* CameraBrain::OutputCamera() const { return GetComponent<Camera>(); }

void CameraBrain::Place(const VirtualCamera& live)
{
    GetTransform()->SetPositionAndRotation(live.OutputPosition(), live.OutputRotation());
    if (Camera* camera = OutputCamera()) {
        camera->SetFieldOfView(live.GetFieldOfView());
        camera->SetNearClipPlane(live.GetNearClipPlane());
        camera->SetFarClipPlane(live.GetFarClipPlane());
    }
}

void CameraBrain::OnEnable()
{
    if (VirtualCameraSystem* system = VirtualCameraSystem::Current()) system->Add(this);
}

void CameraBrain::OnDisable()
{
    // Find, not Current: leaving must not create a system just to be removed from it.
    if (VirtualCameraSystem* system = VirtualCameraSystem::Find()) system->Remove(this);
}

}  // namespace engine
