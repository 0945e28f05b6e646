#pragma once

#include "hazards/AnimatedObstacle.h"

/// Animated hazard: a heavy pear swinging across the road.
class PearObstacle final : public AnimatedObstacle {
    THRONG_COMPONENT(PearObstacle)
};
