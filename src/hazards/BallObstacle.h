#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "hazards/IObstacle.h"

/// A cannon ball (or any rolling ball): passive, it only reports its damage.
class BallObstacle final : public engine::Component, public IObstacle {
    THRONG_COMPONENT(BallObstacle)
public:
    int Damage() override { return _hitDamage; }
    void HitDamage(int value) { _hitDamage = value; }

private:
    int _hitDamage = 1;
};
