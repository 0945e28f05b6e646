/*
 * Checks how transform, view and projection matrices move points, with hand-worked coordinates as
 * the expected results. World space looks along +z and view space along -z, so the view matrix
 * flips the depth axis before a projection is applied. Products are read from right to left, which
 * puts the view to the right of the projection.
 */
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Matrix.h"
#include "engine/math/Quat.h"

using engine::Mathf;
using engine::Matrix;
using engine::Matrix4x4;
using engine::Quat;
using engine::Quaternion;
using engine::Vector3;

namespace {

void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Matrix, TrsScalesThenRotatesThenMoves)
{
    const Vector3 position(1, 2, 3);
    const Quaternion rotation = Quat::Euler(0, 90, 0);
    const Vector3 scale(2, 3, 4);
    const Matrix4x4 m = Matrix::TRS(position, rotation, scale);
    // +z scaled by 4, turned onto +x, moved by position.
    ExpectVectorNear(Matrix::MultiplyPoint(m, {0, 0, 1}), {5, 2, 3});
    // +y is scaled by 3 and left alone by a turn about y, then moved: (0, 3, 0) + (1, 2, 3) = (1,
    // 5, 3).
    ExpectVectorNear(Matrix::MultiplyPoint3x4(m, {0, 1, 0}), {1, 5, 3});
    // A direction is scaled and turned but not moved, so the same input as the first check lacks
    // the (1, 2, 3) offset.
    ExpectVectorNear(Matrix::MultiplyVector(m, {0, 0, 1}), {4, 0, 0});
    const Vector3 p(0.5f, -2.0f, 7.0f);
    ExpectVectorNear(Matrix::MultiplyPoint(Matrix::Inverse(m), Matrix::MultiplyPoint(m, p)), p);
    ExpectVectorNear(Matrix::MultiplyPoint(Matrix::Translate({0, 0, -5}), p), {0.5f, -2.0f, 2.0f});
}

TEST(Matrix, CameraSpaceLooksDownNegativeZ)
{
    // Camera 10 units behind the origin, looking forward (+z).
    const Matrix4x4 view = Matrix::WorldToCamera({0, 0, -10}, Quat::Identity());
    // The origin is 10 units ahead of the camera, and what lies ahead has negative z in view
    // space.
    ExpectVectorNear(Matrix::MultiplyPoint(view, {0, 0, 0}), {0, 0, -10});
    ExpectVectorNear(Matrix::MultiplyPoint(view, {2, 3, -10}), {2, 3, 0});  // right stays right, up stays up

    // Turned to look along +x: a point ahead is in front, a point on world -z is to its right.
    const Matrix4x4 turned = Matrix::WorldToCamera({0, 0, 0}, Quat::Euler(0, 90, 0));
    ExpectVectorNear(Matrix::MultiplyPoint(turned, {5, 0, 0}), {0, 0, -5});
    ExpectVectorNear(Matrix::MultiplyPoint(turned, {0, 0, -2}), {2, 0, 0});

    const Matrix4x4 lookAt = Matrix::LookAt({0, 5, -5}, {0, 0, 0});
    // The eye is 5 up and 5 back, so the target lies sqrt(25 + 25) straight ahead, with no
    // sideways or vertical offset.
    ExpectVectorNear(Matrix::MultiplyPoint(lookAt, {0, 0, 0}), {0, 0, -std::sqrt(50.0f)});
    EXPECT_GT(Matrix::MultiplyPoint(lookAt, {0, 0, 5}).y, 0.0f);  // further along the road is higher on screen
}

TEST(Matrix, PerspectiveMapsTheFrustumToClipSpace)
{
    const float fov = 60.0f;
    const float aspect = 0.5f;
    const Matrix4x4 projection = Matrix::Perspective(fov, aspect, 0.3f, 100.0f);
    const Matrix4x4 view = Matrix::WorldToCamera({0, 0, 0}, Quat::Identity());
    const Matrix4x4 viewProjection = projection * view;
    // The near plane lands on -1 and the far plane on 1, which also shows that MultiplyPoint
    // divides by w.
    ExpectVectorNear(Matrix::MultiplyPoint(viewProjection, {0, 0, 0.3f}), {0, 0, -1});
    ExpectVectorNear(Matrix::MultiplyPoint(viewProjection, {0, 0, 100.0f}), {0, 0, 1}, 1e-3f);
    // At depth 10 half the view height is 10 * tan(30°), about 5.77, and the aspect of 0.5 (width
    // over height) makes half the width about 2.89. That corner must land on (1, 1).
    const float halfHeight = 10.0f * std::tan(0.5f * fov * Mathf::DEG2RAD);
    const Vector3 corner = Matrix::MultiplyPoint(viewProjection, {halfHeight * aspect, halfHeight, 10.0f});
    EXPECT_NEAR(corner.x, 1.0f, 1e-4f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-4f);

    // The box is 4 wide, 2 high and runs from depth 1 to 11, so two opposite corners must map to
    // opposite corners of the clip cube.
    const Matrix4x4 ortho = Matrix::Ortho(-2, 2, -1, 1, 1, 11);
    ExpectVectorNear(Matrix::MultiplyPoint(ortho * view, {2, 1, 1}), {1, 1, -1});
    ExpectVectorNear(Matrix::MultiplyPoint(ortho * view, {-2, -1, 11}), {-1, -1, 1});
}

}  // namespace
