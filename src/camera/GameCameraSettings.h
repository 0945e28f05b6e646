/*
 * Holds the camera's tuning values and a list of poses that several settings objects can share
 * through one pointer. A codec for that pointer stores the list in JSON as a plain array, so the
 * sharing itself is not saved.
 */
#pragma once

#include <memory>
#include <vector>

#include "camera/CameraPositionState.h"
#include "engine/assets/ComponentRegistry.h"

/// The camera's tuning asset: smoothing and the pose per crowd state.
class GameCameraSettings {
public:
    static void Reflect(engine::FieldList<GameCameraSettings>& fields);

    float DampSpeed() const { return _dampSpeed; }
    void DampSpeed(float v) { _dampSpeed = v; }
    float DampSpeedRotation() const { return _dampSpeedRotation; }
    void DampSpeedRotation(float v) { _dampSpeedRotation = v; }
    float FovCamera() const { return _fovCamera; }
    void FovCamera(float v) { _fovCamera = v; }
    /// Shared by reference: restoring the defaults hands the default asset's list over.
    const std::shared_ptr<std::vector<CameraPositionState>>& CameraPositionStates() const { return _cameraPositionStates; }
    // Replaces the pointer, not the contents: settings given the same list see each other's edits
    // to it. A null pointer is accepted, so readers have to allow for one.
    void CameraPositionStates(std::shared_ptr<std::vector<CameraPositionState>> v) { _cameraPositionStates = std::move(v); }

private:
    float _dampSpeed = 0.0f;
    float _dampSpeedRotation = 0.0f;
    float _fovCamera = 60.0f;
    // Starts as an empty list rather than null.
    std::shared_ptr<std::vector<CameraPositionState>> _cameraPositionStates =
        std::make_shared<std::vector<CameraPositionState>>();

    friend struct engine::FieldCodec<std::shared_ptr<std::vector<CameraPositionState>>>;
};

template <> struct engine::FieldCodec<std::shared_ptr<std::vector<CameraPositionState>>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<std::vector<CameraPositionState>>& v, LoadContext& ctx)
    {
        // A fresh list is allocated before reading, so other holders of the old pointer keep their
        // poses unchanged.
        v = std::make_shared<std::vector<CameraPositionState>>();
        return FieldCodec<std::vector<CameraPositionState>>::Read(j, *v, ctx);
    }
    static nlohmann::json Write(const std::shared_ptr<std::vector<CameraPositionState>>& v, SaveContext& ctx)
    {
        // A null list is written as an empty array and therefore comes back as an empty list.
        return v ? FieldCodec<std::vector<CameraPositionState>>::Write(*v, ctx) : nlohmann::json::array();
    }
};
