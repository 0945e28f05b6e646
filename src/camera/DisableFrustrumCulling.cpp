#include "camera/DisableFrustrumCulling.h"

#include "engine/assets/FieldList.h"
#include "engine/math/Matrix.h"
#include "engine/render/Camera.h"

void DisableFrustrumCulling::Reflect(engine::FieldList<DisableFrustrumCulling>&) {}

void DisableFrustrumCulling::OnEnable()
{
    engine::Camera* own = GetComponent<engine::Camera>();
    if (own == nullptr) return;
    _preCull = own->OnPreCull.Subscribe(this, &DisableFrustrumCulling::OnPreCull);
}

void DisableFrustrumCulling::OnDisable()
{
    _preCull.Reset();
    if (engine::Camera* main = engine::Camera::Main()) main->ResetCullingMatrix();
}

void DisableFrustrumCulling::OnPreCull(engine::Camera&)
{
    engine::Camera* main = engine::Camera::Main();
    if (main == nullptr) return;
    // The box is pushed half its depth along world forward so that it reaches as far behind
    // the camera as in front of it.
    const engine::Matrix4x4 box = engine::Matrix::Ortho(-EXTENT, EXTENT, -EXTENT, EXTENT, 0.001f, EXTENT) *
                                  engine::Matrix::Translate(engine::Vector3(0.0f, 0.0f, 1.0f) * (-EXTENT / 2.0f));
    main->SetCullingMatrix(box * main->WorldToCameraMatrix());
}

THRONG_REGISTER_COMPONENT(DisableFrustrumCulling, "DisableFrustrumCulling")
