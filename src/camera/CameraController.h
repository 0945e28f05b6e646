#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "camera/CameraPositionState.h"
#include "camera/GameCameraSettings.h"
#include "crowd/State.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class PlayerSystem;

namespace engine {
class VirtualCamera;
}

/// Keeps the virtual camera behind and above the leader, with a pose per crowd state.
/// Lives on the main camera's object; the virtual camera is a separate object.
class CameraController : public engine::Component {
    THRONG_COMPONENT(CameraController)
public:
    /// Binds a new leader and snaps the camera to it.
    void Setup(PlayerSystem* movement);
    /// Selects the first pose for the state (the leader's OnStateChanged handler).
    void StateChanged(void* sender, State value);
    /// One smoothing step (every physics step).
    void SetCameraPosition();

    engine::VirtualCamera* Camera() const { return _camera.Get(); }
    const std::shared_ptr<GameCameraSettings>& Settings() const { return _gameCameraSettings; }
    void Settings(std::shared_ptr<GameCameraSettings> settings) { _gameCameraSettings = std::move(settings); }
    const CameraPositionState* CurrentPose() const { return _hasPose ? &_cameraSettings : nullptr; }
    float PositionY() const { return _positionY; }
    float PositionZ() const { return _positionZ; }

    void FixedUpdate() override { SetCameraPosition(); }
    void OnDestroy() override;

private:
    engine::Ref<engine::VirtualCamera> _camera;
    std::shared_ptr<GameCameraSettings> _gameCameraSettings;
    State _state = State::Normal;
    CameraPositionState _cameraSettings;
    bool _hasPose = false;
    engine::Ref<PlayerSystem> _movementSystem;
    engine::Subscription _stateChanged;  // to _movementSystem
    float _positionX = 0.0f;
    float _positionY = 0.0f;
    float _positionZ = 0.0f;
    glm::vec3 velocity{0.0f};
};
