#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "game/IFinish.h"

/// The finish line's marker, next to its trigger collider.
class FinishLineLogic : public engine::Component, public IFinish {
    THRONG_COMPONENT(FinishLineLogic)
public:
    void OnFinishGame() override {}
};
