/*
 * Keeps the crowd's tuning numbers, filled by name through Reflect and read through getters. Some
 * also have a setter of the same name for changes during a run; setters store the value as given,
 * without the ranges Reflect lists.
 */
#pragma once

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"

namespace Brisklane {

/// The crowd's tuning asset, one instance shared by reference by the game manager, the
/// leader and every member. Run-time changes are seen by every holder and never saved.
class PlayerSettings {
public:
    static void Reflect(engine::FieldList<PlayerSettings>& fields);

    int MaxXP() const { return _maxXP; }
    int MaxPlayers() const { return _maxPlayers; }
    float SpeedForward() const { return _speedForward; }
    float SpeedRight() const { return _speedRight; }
    void SpeedRight(float value) { _speedRight = value; }
    float SpeedBack() const { return _speedBack; }
    void SpeedBack(float value) { _speedBack = value; }
    float SpeedPoint() const { return _speedPoint; }
    float FallBreak() const { return _fallBreak; }
    float SpeedLookAt() const { return _speedLookAt; }
    float DownForce() const { return _downForce; }
    float SideSpeed() const { return _sideSpeed; }
    float ClampX() const { return _clampX; }
    float RaycastLenght() const { return _raycastLenght; }
    // Members multiply this by characterRadius, which stops at 0.6, so a scale of 1 is shown as
    // 0.6.
    glm::vec3 StartScale() const { return _startScale; }
    void StartScale(const glm::vec3& value) { _startScale = value; }
    float EnemyCombat() const { return _enemyCombat; }
    void EnemyCombat(float value) { _enemyCombat = value; }
    float PlayerCombat() const { return _playerCombat; }
    void PlayerCombat(float value) { _playerCombat = value; }

private:
    int _maxXP = 1;
    int _maxPlayers = 15;
    // For a member this is a gain: speed added per step for each unit of distance to its target.
    float _speedForward = 5.0f;
    float _speedRight = 25.0f;
    float _speedBack = 50.0f;
    float _speedPoint = 5.0f;
    // Rate at which a winning member's model turns back to no rotation.
    float _fallBreak = 4.0f;
    float _speedLookAt = 10.0f;
    float _downForce = 20.0f;
    float _sideSpeed = 10.0f;
    float _clampX = 1.8f;
    // Ground ray length beyond half the start height.
    float _raycastLenght = 1.5f;
    glm::vec3 _startScale{1.0f, 1.0f, 1.0f};
    float _enemyCombat = 0.2f;
    float _playerCombat = 0.2f;
};

}  // namespace Brisklane
