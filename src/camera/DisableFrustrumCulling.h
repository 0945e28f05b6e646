#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Camera;
}

/// On a camera: before it culls, replaces the main camera's culling matrix with a huge box
/// around the view axis, so that almost nothing in a level is culled for lying outside the
/// view. Disabling it gives the main camera its own culling back.
class DisableFrustrumCulling : public engine::Component {
    THRONG_COMPONENT(DisableFrustrumCulling)
public:
    /// Half-extent of the culling box across and up the view axis, and its far distance.
    static constexpr float EXTENT = 99999.0f;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPreCull(engine::Camera& camera);

    engine::Subscription _preCull;
};
