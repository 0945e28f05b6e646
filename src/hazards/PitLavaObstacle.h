#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "hazards/IObstacle.h"

/// The lava in a pit: passive, it only reports its damage.
class PitLavaObstacle final : public engine::Component, public IObstacle {
    THRONG_COMPONENT(PitLavaObstacle)
public:
    int Damage() override { return _hitDamage; }
    void HitDamage(int value) { _hitDamage = value; }

private:
    int _hitDamage = 1;
};
