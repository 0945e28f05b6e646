/*
 * Builds and applies transform, view and projection matrices, with GLM's column vectors. The world
 * looks along +z while the projections expect a camera looking along -z, so WorldToCamera flips z
 * and its result must be paired with Perspective or Ortho from here.
 */
#include "engine/math/Matrix.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

namespace engine {

Matrix4x4 Matrix::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    Matrix4x4 m = glm::mat4_cast(rotation);
    // Scaling the rotation's columns means a point is scaled first, then rotated, then moved.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

Matrix4x4 Matrix::Translate(const Vector3& offset) { return glm::translate(Matrix4x4(1.0f), offset); }

Matrix4x4 Matrix::Inverse(const Matrix4x4& m) { return glm::inverse(m); }

Vector3 Matrix::MultiplyPoint(const Matrix4x4& m, const Vector3& point)
{
    const Vector4 p = m * Vector4(point, 1.0f);
    // The divide matters for projection matrices, whose w is not 1.
    return Vector3(p) / p.w;
}

Vector3 Matrix::MultiplyPoint3x4(const Matrix4x4& m, const Vector3& point) { return Vector3(m * Vector4(point, 1.0f)); }

// The 3x3 part leaves out translation, so directions ignore position.
Vector3 Matrix::MultiplyVector(const Matrix4x4& m, const Vector3& vector) { return glm::mat3(m) * vector; }

Matrix4x4 Matrix::Perspective(float fovDegrees, float aspect, float zNear, float zFar)
{
    return glm::perspectiveRH_NO(fovDegrees * Mathf::DEG2RAD, aspect, zNear, zFar);
}

Matrix4x4 Matrix::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    return glm::orthoRH_NO(left, right, bottom, top, zNear, zFar);
}

Matrix4x4 Matrix::WorldToCamera(const Vector3& position, const Quaternion& rotation)
{
    // Inverse of the camera's rigid placement, then flip z so "in front" becomes -z.
    const Quaternion inverse = glm::conjugate(glm::normalize(rotation));
    Matrix4x4 view = glm::mat4_cast(inverse);
    // Rotating the negated position sends the camera's own position to the origin.
    view[3] = Vector4(inverse * -position, 1.0f);
    const Matrix4x4 flipZ = glm::scale(Matrix4x4(1.0f), Vector3(1.0f, 1.0f, -1.0f));
    // A point 5 units ahead has z = 5 before the flip and -5 after.
    return flipZ * view;
}

Matrix4x4 Matrix::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    return WorldToCamera(eye, Quat::LookRotation(target - eye, up));
}

}  // namespace engine
