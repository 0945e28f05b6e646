#pragma once

#include "hazards/AnimatedObstacle.h"

/// Animated hazard: a saw blade sweeping across the road.
class SawObstacle final : public AnimatedObstacle {
    THRONG_COMPONENT(SawObstacle)
};
