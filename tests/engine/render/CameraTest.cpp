/*
 * Checks the camera against live worlds: which camera counts as the main one, how points map to
 * camera space, the screen and back, and how culling can be overridden. Each test builds its World
 * before any camera, since objects are created and the main camera is looked up without naming a
 * world. The cameras share one tilted pose, so expected points are derived from the transform's
 * own axes rather than written as coordinates.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Matrix.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

Camera* MakeCamera(const char* tag = "MainCamera")
{
    GameObject* g = GameObject::Create("Camera");
    g->SetTag(tag);
    g->GetTransform()->SetPositionAndRotation(Vector3(0, 5, -10), Quat::Euler(20, 0, 0));
    return g->AddComponent<Camera>();
}

// Clip-space test of a point against a culling matrix.
bool Inside(const Matrix4x4& m, const Vector3& p)
{
    const Vector4 c = m * Vector4(p, 1.0f);
    // Compares against w instead of dividing by it, so the same test serves a perspective matrix,
    // where w is negative behind the camera, and an orthographic one, where w stays 1.
    return c.w > 0.0f && std::abs(c.x) <= c.w && std::abs(c.y) <= c.w && std::abs(c.z) <= c.w;
}

}  // namespace

TEST(Camera, MainIsTheFirstEnabledCameraTaggedMainCamera)
{
    World world;
    EXPECT_EQ(Camera::Main(), nullptr);
    // Made first, so it would win if the lookup ignored tags.
    MakeCamera("Untagged");
    Camera* first = MakeCamera();
    Camera* second = MakeCamera();
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    first->SetEnabled(true);  // enabled again: now after the second
    EXPECT_EQ(Camera::Main(), second);
}

TEST(Camera, PointsInFrontHaveNegativeCameraZAndProjectOntoTheScreen)
{
    World world;
    Camera* cam = MakeCamera();
    const Transform* t = cam->GetTransform();
    const Vector3 ahead = t->GetPosition() + t->Forward() * 8.0f;
    const Vector3 behind = t->GetPosition() - t->Forward() * 8.0f;
    EXPECT_NEAR((cam->WorldToCameraMatrix() * Vector4(ahead, 1)).z, -8.0f, 1e-4f);
    EXPECT_NEAR((cam->WorldToCameraMatrix() * Vector4(behind, 1)).z, 8.0f, 1e-4f);
    // Right stays right, up stays up.
    EXPECT_GT((cam->WorldToCameraMatrix() * Vector4(ahead + t->Right(), 1)).x, 0.5f);
    EXPECT_GT((cam->WorldToCameraMatrix() * Vector4(ahead + t->Up(), 1)).y, 0.5f);

    // The default portrait screen: the view axis hits its centre; z is the distance.
    EXPECT_FLOAT_EQ(cam->GetAspect(), 1080.0f / 1920.0f);
    const Vector3 s = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 540.0f, 0.01f);
    EXPECT_NEAR(s.y, 960.0f, 0.01f);
    EXPECT_NEAR(s.z, 8.0f, 1e-4f);
    const Vector3 upper = cam->WorldToScreenPoint(ahead + t->Up());
    EXPECT_GT(upper.y, 960.0f);  // y grows upward, as the pointer's does

    // And back: the ray through that pixel passes through the point.
    const Ray ray = cam->ScreenPointToRay(Vector2(upper.x, upper.y));
    const Vector3 target = ahead + t->Up();
    // Length of the target's projection onto the ray, which needs a unit direction; the ray's
    // point there is the closest one, so a zero distance means the ray hits the target.
    const float along = glm::dot(target - ray.origin, ray.direction);
    EXPECT_NEAR(glm::distance(ray.GetPoint(along), target), 0.0f, 1e-3f);
    // This pixel is off the axis by 1 in 8, so a start on the near plane is about 1.008 near
    // distances away, hence the loose tolerance.
    EXPECT_NEAR(glm::distance(ray.origin, t->GetPosition()), cam->GetNearClipPlane(), 0.05f);
}

TEST(Camera, CullingMatrixCanBeReplacedAndReset)
{
    World world;
    Camera* cam = MakeCamera();
    const Transform* t = cam->GetTransform();
    const Vector3 behind = t->GetPosition() - t->Forward() * 1000.0f;
    const Vector3 ahead = t->GetPosition() + t->Forward() * 20.0f;
    EXPECT_EQ(cam->CullingMatrix(), cam->ProjectionMatrix() * cam->WorldToCameraMatrix());
    EXPECT_TRUE(Inside(cam->CullingMatrix(), ahead));
    EXPECT_FALSE(Inside(cam->CullingMatrix(), behind));

    // The culling override of the game: a huge box around the camera's view axis.
    const Matrix4x4 box = Matrix::Ortho(-99999, 99999, -99999, 99999, 0.001f, 99999) *
                          Matrix::Translate(Vector3(0, 0, 1) * (-99999.0f / 2.0f)) * cam->WorldToCameraMatrix();
    // The shift centres the box on the camera, so it accepts camera z from about -49999.5 to
    // 49999.5: 1000 units behind is inside, 60000 behind is outside.
    cam->SetCullingMatrix(box);
    EXPECT_TRUE(cam->HasCustomCullingMatrix());
    EXPECT_TRUE(Inside(cam->CullingMatrix(), behind));
    EXPECT_TRUE(Inside(cam->CullingMatrix(), ahead));
    EXPECT_FALSE(Inside(cam->CullingMatrix(), t->GetPosition() - t->Forward() * 60000.0f));

    cam->ResetCullingMatrix();
    EXPECT_FALSE(Inside(cam->CullingMatrix(), behind));
}

TEST(Camera, PreCullIsRaisedEachFrameForEnabledCameras)
{
    World world;
    Camera* cam = MakeCamera();
    int calls = 0;
    cam->OnPreCull.Add([&](Camera& c) {
        EXPECT_EQ(&c, cam);
        ++calls;
    });
    world.Tick(1.0f / 60.0f);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(calls, 2);
    cam->SetEnabled(false);
    // A disabled camera raises nothing, so the count stays at 2.
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(calls, 2);
}
