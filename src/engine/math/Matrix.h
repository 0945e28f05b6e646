#pragma once

#include "engine/math/MathTypes.h"

namespace engine {

/// 4x4 matrix helpers (column vectors: p' = M * p).
///
/// Handedness: the world is left-handed (+x right, +y up, +z forward). Camera space, as
/// WorldToCamera and LookAt produce it, is the right-handed one OpenGL expects: +x right,
/// +y up, the camera looking down -z. WorldToCamera does that conversion with a z flip, so
/// Perspective and Ortho are the usual right-handed projections to clip space with depth
/// in [-1, 1].
class Matrix {
public:
    Matrix() = delete;

    static Matrix4x4 Identity() { return Matrix4x4(1.0f); }
    /// Translation * rotation * scale: scales first, then rotates, then moves.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& offset);
    static Matrix4x4 Inverse(const Matrix4x4& m);
    /// Full transform of a point, divided by w (works with projections).
    static Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& point);
    /// Affine transform of a point, ignoring the projective row (faster, for TRS matrices).
    static Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& point);
    /// Transform of a direction: rotation and scale, no translation.
    static Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& vector);

    /// Perspective projection; fovDegrees is the vertical field of view, aspect width/height,
    /// 0 < zNear < zFar in world units in front of the camera.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    /// Orthographic projection of the camera-space box [left, right] x [bottom, top], zNear to
    /// zFar in front of the camera.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    /// World-to-camera matrix of a camera at position with rotation (its +z the view direction).
    static Matrix4x4 WorldToCamera(const Vector3& position, const Quaternion& rotation);
    /// World-to-camera matrix of a camera at eye looking at target (see Quat::LookRotation).
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3(0, 1, 0));
};

}  // namespace engine
