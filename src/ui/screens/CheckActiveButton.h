#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

/// Hides its own object on enable when the watched object is active by its own flag, so
/// that two alternative controls never show together.
class CheckActiveButton final : public engine::Component {
    THRONG_COMPONENT(CheckActiveButton)
public:
    void OnEnable() override;

private:
    engine::Ref<engine::GameObject> _gameObject;
};
