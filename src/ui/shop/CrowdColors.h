#pragma once

#include <memory>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "ui/shop/EconomySettings.h"

/// On a crowd member: paints its character in the colour scheme chosen in the shop, once,
/// when the member is made (sleepers in the level included).
class CrowdColors final : public engine::Component {
    THRONG_COMPONENT(CrowdColors)
public:
    void Awake() override;

private:
    std::shared_ptr<EconomySettings> _economy;
    engine::Ref<engine::SkinnedMeshRenderer> _renderer;
};
