#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"
#include "engine/render/Ray.h"

namespace engine {

/// A perspective camera placed by its object's transform, looking along its +z.
///
/// Camera space follows the OpenGL convention (see Matrix): +x right, +y up, and the camera
/// looks down -z, so a point in front of the camera has a negative camera-space z.
/// Screen coordinates are pixels with x to the right and y up from the bottom edge, over the
/// screen size of the Input (1080 x 1920 until the front end or a test sets it).
class Camera : public Component {
    THRONG_COMPONENT(Camera)

public:
    /// The first enabled camera, in enabling order, whose object is tagged "MainCamera";
    /// nullptr when there is none.
    static Camera* Main();

    /// Vertical field of view, degrees.
    float GetFieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    /// Near and far clip distances in front of the camera, units (0 < near < far).
    float GetNearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
    float GetFarClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float distance) { _farClipPlane = distance; }
    /// Width / height; the screen's when not set (or set to 0 or less).
    float GetAspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect = 0.0f; }
    Color GetClearColor() const { return _clearColor; }
    void SetClearColor(const Color& color) { _clearColor = color; }

    /// Screen size in pixels (the Input's, or 1080 x 1920 without one).
    static int PixelWidth();
    static int PixelHeight();

    /// World to camera space (see the class comment).
    Matrix4x4 WorldToCameraMatrix() const;
    /// Camera space to clip space (depth -1..1).
    Matrix4x4 ProjectionMatrix() const;
    /// The matrix the renderer culls with: projection x world-to-camera, unless replaced.
    Matrix4x4 CullingMatrix() const;
    void SetCullingMatrix(const Matrix4x4& matrix);
    /// Goes back to culling with the camera's own view and projection.
    void ResetCullingMatrix() { _customCulling = false; }
    bool HasCustomCullingMatrix() const { return _customCulling; }

    /// Screen position in pixels of a world point, with z its distance in front of the
    /// camera along the view axis (units; negative behind the camera).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// The ray from the near plane through a screen position in pixels.
    Ray ScreenPointToRay(const Vector2& screen) const;

    /// Raised every frame for this camera (while enabled) just before the renderer culls and
    /// draws, after the camera brain placed it: the moment to adjust its culling matrix.
    Event<Camera&> OnPreCull;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderScene;
    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    float _aspect = 0.0f;
    Color _clearColor{0.72f, 0.86f, 0.97f, 1.0f};
    bool _customCulling = false;
    Matrix4x4 _culling{1.0f};
    int _slot = -1;
};

}  // namespace engine
