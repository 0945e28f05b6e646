/*
 * Turns a transform and lens settings into view, projection and culling matrices, and maps points
 * between world and screen pixels with them. The matrices are worked out afresh on each call, so a
 * moved camera or changed setting needs no refresh; only a replaced culling matrix is stored.
 * Enabling lists the camera in the RenderScene, which Main searches by tag, and makes a main
 * camera's transform the AnimatorSystem's viewer.
 */
#include "engine/render/Camera.h"

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/World.h"
#include "engine/assets/FieldList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Matrix.h"
#include "engine/render/RenderScene.h"

THRONG_REGISTER_COMPONENT(engine::Camera, "Camera")

namespace engine {

void Camera::Reflect(FieldList<Camera>& fields)
{
    fields.Field("fieldOfView", &Camera::_fieldOfView)
        .Field("nearClipPlane", &Camera::_nearClipPlane)
        .Field("farClipPlane", &Camera::_farClipPlane)
        .Field("aspect", &Camera::_aspect)
        .Field("clearColor", &Camera::_clearColor);
}

Camera* Camera::Main()
{
    const RenderScene* scene = RenderScene::Find();
    if (scene == nullptr) return nullptr;
    for (Camera* c : scene->Cameras()) {
        if (c->GetGameObject()->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

int Camera::PixelWidth()
{
    const InputSystem* input = InputSystem::Current();
    return input ? input->ScreenWidth() : InputSystem::DEFAULT_SCREEN_WIDTH;
}

int Camera::PixelHeight()
{
    const InputSystem* input = InputSystem::Current();
    return input ? input->ScreenHeight() : InputSystem::DEFAULT_SCREEN_HEIGHT;
}

float Camera::GetAspect() const
{
    if (_aspect > 0.0f) return _aspect;
    // Converted before dividing: in whole numbers 1080 / 1920 would be 0 instead of 0.5625.
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Matrix4x4 Camera::WorldToCameraMatrix() const
{
    const Transform* t = GetTransform();
    return Matrix::WorldToCamera(t->GetPosition(), t->GetRotation());
}

Matrix4x4 Camera::ProjectionMatrix() const
{
    return Matrix::Perspective(_fieldOfView, GetAspect(), _nearClipPlane, _farClipPlane);
}

Matrix4x4 Camera::CullingMatrix() const
{
    return _customCulling ? _culling : ProjectionMatrix() * WorldToCameraMatrix();
}

void Camera::SetCullingMatrix(const Matrix4x4& matrix)
{
    // Kept exactly as given, so it does not follow the camera; the caller must set it again after
    // a move or reset it.
    _culling = matrix;
    _customCulling = true;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const
{
    const Vector4 view = WorldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = ProjectionMatrix() * view;
    // A point in the camera's own plane has w = 0, and the tiny value avoids dividing by it.
    // Behind the camera w is negative and x and y come out mirrored, so check that z is positive
    // before using them.
    const float w = clip.w != 0.0f ? clip.w : 1e-20f;
    const float ndcX = clip.x / w;
    const float ndcY = clip.y / w;
    return Vector3((ndcX * 0.5f + 0.5f) * static_cast<float>(PixelWidth()),
                   (ndcY * 0.5f + 0.5f) * static_cast<float>(PixelHeight()), -view.z);
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const
{
    // Reverses the mapping of WorldToScreenPoint: on a 1080 wide screen, pixel 0 gives -1, 540
    // gives 0 and 1080 gives 1.
    const float ndcX = screen.x / static_cast<float>(PixelWidth()) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(PixelHeight()) * 2.0f - 1.0f;
    const Matrix4x4 inverse = Matrix::Inverse(ProjectionMatrix() * WorldToCameraMatrix());
    const Vector3 nearPoint = Matrix::MultiplyPoint(inverse, Vector3(ndcX, ndcY, -1.0f));
    const Vector3 farPoint = Matrix::MultiplyPoint(inverse, Vector3(ndcX, ndcY, 1.0f));
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

void Camera::OnEnable()
{
    if (RenderScene* scene = RenderScene::Current()) scene->Add(this);
    // Crowd animators pose by their distance from the main camera.
    if (World* w = World::Current(); w != nullptr && GetGameObject()->CompareTag("MainCamera")) {
        // The tag is tested only on enabling, and the last tagged camera enabled becomes the
        // viewer.
        w->GetOrAddSystem<AnimatorSystem>().SetViewer(GetTransform());
    }
}

void Camera::OnDisable()
{
    if (RenderScene* scene = RenderScene::Find()) scene->Remove(this);
    if (World* w = World::Current()) {
        // Another camera may have become the viewer since, so only this one's own transform is
        // withdrawn; left in place, it could outlive its object.
        if (auto* animators = w->GetSystem<AnimatorSystem>(); animators && animators->Viewer() == GetTransform()) {
            animators->SetViewer(nullptr);
        }
    }
}

}  // namespace engine
