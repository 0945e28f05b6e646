#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "hazards/IObstacle.h"

/// A strip of spikes: passive, it only reports its damage.
class SpikeObstacle final : public engine::Component, public IObstacle {
    THRONG_COMPONENT(SpikeObstacle)
public:
    int Damage() override { return _hitDamage; }
    void HitDamage(int value) { _hitDamage = value; }

private:
    int _hitDamage = 1;
};
