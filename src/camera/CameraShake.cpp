#include "camera/CameraShake.h"

#include "camera/CameraController.h"
#include "camera/VirtualCameraShake.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/vcam/VirtualCamera.h"

void CameraShake::Reflect(engine::FieldList<CameraShake>&) {}

void CameraShake::OnEnable()
{
    // Every link may be missing (a test scene, a level without the game camera): then no shake.
    engine::Camera* main = engine::Camera::Main();
    if (main == nullptr) return;
    auto* controller = main->GetComponent<CameraController>();
    if (controller == nullptr || controller->Camera() == nullptr) return;
    auto* shake = controller->Camera()->GetComponent<VirtualCameraShake>();
    if (shake == nullptr) return;
    shake->ShakeCamera(SHAKE_INTENSITY, SHAKE_TIME);
}

THRONG_REGISTER_COMPONENT(CameraShake, "CameraShake")
