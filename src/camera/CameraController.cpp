/*
 * Moves a virtual camera along with the player system's transform, using a height, depth and
 * rotation chosen by the player's state. Setup binds the leader, places the camera and subscribes
 * to state changes; StateChanged picks the pose; each SetCameraPosition call then moves the camera
 * one time-scaled step towards it. Until Setup has run, SetCameraPosition sets only the field of
 * view.
 */
#include "camera/CameraController.h"

#include "crowd/PlayerSystem.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/vcam/VirtualCamera.h"

void CameraController::Reflect(engine::FieldList<CameraController>& f)
{
    f.Field("_camera", &CameraController::_camera).Field("_gameCameraSettings", &CameraController::_gameCameraSettings);
}

void CameraController::Setup(PlayerSystem* movement)
{
    engine::VirtualCamera* cam = _camera.Get();
    if (cam == nullptr || movement == nullptr) return;
    // Drops the subscription of an earlier Setup before another leader is bound.
    _stateChanged.Reset();
    engine::Transform* leader = movement->GetTransform();
    engine::Transform* vcam = cam->GetTransform();
    cam->SetFollow(leader);
    _movementSystem = movement;
    const glm::vec3 lp = leader->GetPosition();
    _positionZ = vcam->GetPosition().z - lp.z;
    _positionY = vcam->GetPosition().y;
    // Called by hand so that a pose is chosen without waiting for a state change. It has to come
    // before the rotation is read from _cameraSettings below.
    StateChanged(nullptr, State::Move);
    vcam->SetPosition({lp.x, lp.y + _positionY, lp.z + _positionZ});
    const glm::quat rotation = engine::Quat::Euler(_cameraSettings.Rotation);
    // SetCameraPosition blends from this object's own rotation, so it is set along with the
    // camera's.
    GetTransform()->SetRotation(rotation);
    vcam->SetRotation(rotation);
    _stateChanged = movement->OnStateChanged.Subscribe(this, &CameraController::StateChanged);
}

// Ends the subscription so that a later state change does not call into a destroyed component.
void CameraController::OnDestroy() { _stateChanged.Reset(); }

void CameraController::StateChanged(void*, State value)
{
    _state = value;
    _hasPose = false;
    if (!_gameCameraSettings || !_gameCameraSettings->CameraPositionStates()) return;
    for (const CameraPositionState& pose : *_gameCameraSettings->CameraPositionStates()) {
        if (pose.StatePosition == value) {
            // The first pose listed for a state wins; later duplicates are not reached.
            _cameraSettings = pose;
            _hasPose = true;
            return;
        }
    }
    // No pose for this state: keep the last one, so the camera holds still rather than jumps.
    _hasPose = true;
}

void CameraController::SetCameraPosition()
{
    engine::VirtualCamera* cam = _camera.Get();
    PlayerSystem* leader = _movementSystem.Get();
    if (cam == nullptr || !_gameCameraSettings) return;
    cam->SetFieldOfView(_gameCameraSettings->FovCamera());
    if (leader == nullptr) return;  // nothing to follow before Setup or after the leader is gone
    const float dt = engine::Time::DeltaTime();
    // The share of the remaining gap closed in this step: a DampSpeed of 5 over 0.02 s gives 0.1,
    // so an offset of 10 heading for 20 becomes 11.
    const float k = _cameraSettings.DampSpeed * dt;
    _positionZ += k * (_cameraSettings.Position.z - _positionZ);
    _positionY += k * (_cameraSettings.Position.y - _positionY);
    const glm::quat targetRotation = engine::Quat::Euler(_cameraSettings.Rotation);
    const glm::vec3 lp = leader->GetTransform()->GetPosition();
    // The leader's x is left out, so its sideways steering does not move the target.
    const glm::vec3 target(_positionX, lp.y + _positionY, lp.z + _positionZ);
    engine::Transform* vcam = cam->GetTransform();
    // A second smoothing on top of the blended offsets, which also softens the leader's own
    // movement. The velocity member carries over between calls, as SmoothDamp needs.
    vcam->SetPosition(engine::Vector::SmoothDamp(vcam->GetPosition(), target, velocity, _gameCameraSettings->DampSpeed(),
                                                 engine::Mathf::INF, dt));
    vcam->SetRotation(engine::Quat::Lerp(GetTransform()->GetRotation(), targetRotation,
                                         _gameCameraSettings->DampSpeedRotation() * dt));
}

THRONG_REGISTER_COMPONENT(CameraController, "CameraController")
